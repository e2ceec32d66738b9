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

// Reads an executed query forward to its end.
QueryRows readRows(QSqlQuery& query);

} // namespace brevoro::data
