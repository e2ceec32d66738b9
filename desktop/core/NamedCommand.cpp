#include "desktop/core/NamedCommand.h"

#include "common/Schema.h"

namespace brevoro {

namespace {
schema::ColumnType columnTypeOf(ParamType type) {
    switch (type) {
    case ParamType::Integer:
    case ParamType::Numeric:
        return schema::ColumnType::Long;
    case ParamType::Date:
        return schema::ColumnType::Date;
    case ParamType::DateTime:
        return schema::ColumnType::DateTime;
    case ParamType::YesNo:
        return schema::ColumnType::YesNo;
    case ParamType::Text:
        break;
    }
    return schema::ColumnType::Text;
}
} // namespace

QVariant bindValue(const CommandParam& param, const QVariant& value) {
    // A parameter converts exactly as a column of its type does, so both ways of writing agree.
    return schema::storedValue(schema::Column{param.name, columnTypeOf(param.type), param.length}, value);
}

} // namespace brevoro
