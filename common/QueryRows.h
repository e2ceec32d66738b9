#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace brevoro::data {

// What a query returned: its field names and every row, each value typed by its field's name
// (typedValue in common/ValueConverter.h). Both programs' result sets are filled from it.
struct QueryRows {
    QStringList fields;
    QList<QVariantList> rows;
};

// Reads an executed query forward to its end into `rows`. False when reading a row failed (the query's
// lastError() says why): the rows are then not all there, and must not be taken for the whole result.
[[nodiscard]] bool readRows(QSqlQuery& query, QueryRows& rows);

} // namespace brevoro::data
