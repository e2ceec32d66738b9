#pragma once

#include "common/RowStream.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace brevoro {

class DbConnection;

// Runs a statement without parameters and hands every row to `row` (the statement's field names, and
// the row's values in their order), each value as QtSql's SQLite driver gives it (whole numbers as qint64, text as
// QString, Null as a null value), as the engine makes the rows (RowStream): no read holds the whole result.
// Returns the statement's field names. Throws BrevoroError as DbConnection::exec does.
QStringList readEachRow(DbConnection& connection, const QString& sql,
                        const std::function<void(const QStringList& fields, const QVariant* values)>& row);

// As readEachRow, but hands each row over as the engine's own values, so that a reader keeping many rows
// makes no object per cell: each cell is read once, in its final form.
QStringList readEachRawRow(DbConnection& connection, const QString& sql,
                           const std::function<void(const RawCell* cells)>& row);

// The value QtSql's SQLite driver would give for a cell (Null as a null text).
QVariant rawCellValue(const RawCell& cell);
// A value as QtSql gives it, as a cell; a text's bytes are kept in `bytes` for as long as the cell is used.
RawCell rawCellOf(const QVariant& value, QByteArray& bytes);

} // namespace brevoro
