#include "common/QueryRows.h"

#include "common/SqlDialect.h"
#include "common/ValueConverter.h"

#include <QSqlDriver>

#include <QSqlQuery>
#include <QSqlRecord>

namespace brevoro::data {

QueryRows readRows(QSqlQuery& query) {
    QueryRows result;
    const QSqlRecord record = query.record();
    // A server folds the names the statement did not quote; they are read as the statement wrote them.
    const bool folded = query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    for (int i = 0; i < record.count(); ++i)
        result.fields.append(folded ? dialect::fieldNameAsWritten(record.fieldName(i), query.lastQuery())
                                    : record.fieldName(i));
    const int n = int(result.fields.size());
    while (query.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(typedValue(result.fields[i], query.value(i)));
        result.rows.append(std::move(row));
    }
    return result;
}

} // namespace brevoro::data
