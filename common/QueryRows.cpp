#include "common/QueryRows.h"

#include "common/SqlDialect.h"
#include "common/ValueConverter.h"

#include <QRegularExpression>
#include <QSqlDriver>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace brevoro::data {

bool readRows(QSqlQuery& query, QueryRows& result) {
    result = {};
    const QSqlRecord record = query.record();
    // A server folds the names the statement did not quote; they are read as the statement wrote them.
    const bool folded = query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    int count = record.count();
    // A server's table without a key of its own carries the row id SQLite gives every table as a column,
    // which "*" lists there: a statement that does not name it reads what it reads from a file.
    static const QRegularExpression rowId(QStringLiteral("\\browid\\b"), QRegularExpression::CaseInsensitiveOption);
    if (folded && count > 0 && record.fieldName(count - 1) == QLatin1String("rowid") &&
        !query.lastQuery().contains(rowId))
        --count;
    for (int i = 0; i < count; ++i)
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
    // next() ends the walk alike at the last row and at a row the engine failed to give.
    return !query.lastError().isValid();
}

} // namespace brevoro::data
