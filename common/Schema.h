#pragma once

#include "common/Error.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

namespace brevoro::schema {

// The provider's number for a value that cannot be converted to its column's type.
constexpr qint32 kTypeMismatch = errnum::kProviderTypeMismatch;

// What the database file itself does not say: the type and the declared size of every column. SQLite
// keeps any length of text, so editors read the sizes from here to limit input, and every write through
// a shared result set or tree model is checked against them.

enum class ColumnType { Key, Long, Integer, Text, Memo, YesNo, Date, DateTime };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0; // Text: the most characters the column takes; 0 for every other type
};

struct Table {
    QString name;
    QList<Column> columns; // in stored order, as the current (upgraded) file holds them
    // The table's own `_ID` key; empty when the table has none (Prefs_T, DEVICESYNCINFO, …), whose rows
    // are then addressed by the engine's rowid.
    QString key;
};

// Null when the table is not described here. Names compare without regard to case, as the engine's do.
const Table* table(const QString& tableName);
const Column* column(const QString& tableName, const QString& columnName);

// The names of every table described here.
QStringList tableNames();

// The key column to use in "WHERE <key> = ?": the table's own key, or "rowid".
QString rowKey(const QString& tableName);

// "SELECT *" of a whole table, with the key its rows are written back by as a last column named
// `keyAlias` (the engine's row id for a table without a key column of its own).
QString selectWithRowKey(const QString& tableName, const QString& keyAlias);

// The declared size of a text column; 0 for a memo, a non-text or an unknown column.
int maxLength(const QString& tableName, const QString& columnName);

// The value as the column of `tableName` stores it, by the data layer's one converter
// (common/ValueConverter.h): dates and date-times in their ISO text, yes/no as 0 or 1, numbers from
// their text; empty text for a number or date becomes Null. A text that reads as no number or no date,
// or is longer than the column takes, throws BrevoroError naming the table and the column.
QVariant storedValue(const QString& tableName, const Column& column, const QVariant& value);
// The same for a column of a table the caller does not name; a refusal names the column alone.
QVariant storedValue(const Column& column, const QVariant& value);

// Throws BrevoroError (errnum::kDataOverflow) when value is a text longer than the column takes. The
// message names the table, the column and the size, so that the user sees what to shorten.
void checkLength(const QString& tableName, const QString& columnName, const QVariant& value);

} // namespace brevoro::schema
