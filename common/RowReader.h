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

} // namespace brevoro
