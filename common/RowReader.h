#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace brevoro {

class DbConnection;

// Runs a statement without parameters and hands every row to `row` (the statement's field names, and
// the row's values in their order), each value as QtSql's SQLite driver gives it (whole numbers as qint64, text as
// QString, Null as a null value). Where the connection runs on the very engine this program is built
// against, the rows come through the engine's own interface, one value made per cell; elsewhere through
// QtSql. Returns the statement's field names. Throws BrevoroError as DbConnection::exec does.
QStringList readEachRow(DbConnection& connection, const QString& sql,
                        const std::function<void(const QStringList& fields, const QVariant* values)>& row);

// One value of a row as the engine holds it. Text and blob bytes stay valid only while the row is
// handed over: a reader that keeps them copies them.
struct RawCell {
    enum Kind : quint8 { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr; // Text: UTF-8, not terminated
    int size = 0;
};

// As readEachRow, but hands each row over as the engine's own values, so that a reader keeping many rows
// makes no object per cell (on the very engine this program is built against nothing is made at all).
QStringList readEachRawRow(DbConnection& connection, const QString& sql,
                           const std::function<void(const RawCell* cells)>& row);

// The value QtSql's SQLite driver would give for a cell (Null as a null text).
QVariant rawCellValue(const RawCell& cell);
// A value as QtSql gives it, as a cell; a text's bytes are kept in `bytes` for as long as the cell is used.
RawCell rawCellOf(const QVariant& value, QByteArray& bytes);

} // namespace brevoro
