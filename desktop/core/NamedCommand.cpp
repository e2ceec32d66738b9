/*
 * Translates each parameter's declared type into a converter spec, then passes the specs and the
 * values together to the data layer.
 */
#include "desktop/core/NamedCommand.h"

#include "common/ValueConverter.h"

namespace brevoro {

namespace {
data::ValueSpec specOf(const CommandParam& param, int position) {
    // An unnamed second parameter becomes "parameter 2", so an error can still point to it.
    const QString name = param.name.isEmpty() || param.name == QStringLiteral("?")
                             ? QStringLiteral("parameter %1").arg(position)
                             : param.name;
    switch (param.type) {
    // Numeric gets the same spec as Integer.
    case ParamType::Integer:
    case ParamType::Numeric:
        return {name, data::ValueKind::Integer};
    case ParamType::Date:
        return {name, data::ValueKind::Day, 0, data::DateForm::Date};
    case ParamType::DateTime:
        return {name, data::ValueKind::DateTime, 0, data::DateForm::DateTime};
    case ParamType::YesNo:
        return {name, data::ValueKind::YesNo};
    case ParamType::Text:
        break;
    }
    // Reached for Text, the one type whose declared length is passed on.
    return {name, data::ValueKind::Text, param.length};
}
} // namespace

QVariantList bindValues(const NamedCommand& command, const QVariantList& values) {
    QList<data::ValueSpec> specs;
    specs.reserve(command.params.size());
    // Keeps the specs in the order of the statement's parameters.
    for (int i = 0; i < command.params.size(); ++i)
        specs.append(specOf(command.params[i], i + 1));
    return data::toStoredAll(command.name, specs, values);
}

} // namespace brevoro
