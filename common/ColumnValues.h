#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace brevoro {

class DbConnection;

// Values of the shared result sets and the patient/visit tree, and the one way they write to a table.
//
// Rows are kept as the engine returned them; a value is typed when it is read: a date column (`_SD`)
// gives a QDate, a date-time column (`_DT`) a QDateTime, everything else as stored.
QVariant typedFieldValue(const QString& field, const QVariant& stored);
// A typed value as a grid shows it: dates "MM/DD/YYYY", date-times "MM/DD/YYYY HH:NN:SS AMPM".
QVariant shownFieldValue(const QVariant& typed);

// Orders two typed values as a sort does: Null first, numbers by value, dates by date, texts without
// regard to case. <0, 0, >0.
int compareFieldValues(const QVariant& a, const QVariant& b);

// A search criterion of a result set: "Field op value", op one of = <> < > <= >= LIKE; value a quoted
// text ('' for a quote), a #date#, or a number. LIKE patterns take `*` or `%` for any run of characters.
struct FindCriterion {
    QString field;
    QString op; // upper case
    QVariant value;
    bool matches(const QVariant& typed) const;
};
// Throws BrevoroError for a text that is no criterion.
FindCriterion parseCriterion(const QString& criterion);

// Writes one column of one row: "UPDATE <table> SET <column> = ? WHERE <key> = ?", where key is the
// table's own key (or rowid). The table and column must be in the schema description (no name from
// outside it ever reaches the SQL); the value is checked against the column's size and converted to its
// stored form. Returns the stored value. Throws BrevoroError.
QVariant writeColumn(DbConnection& connection, const QString& table, qint64 key, const QString& column,
                     const QVariant& value);
// Inserts one row with the given columns (others take their defaults); returns the new row's key.
qint64 insertRow(DbConnection& connection, const QString& table, const QVariantMap& values);
// Deletes the row with that key.
void deleteRow(DbConnection& connection, const QString& table, qint64 key);

} // namespace brevoro
