#pragma once

#include <QSqlDatabase>

struct sqlite3;
struct sqlite3_stmt;
class QVariant;

namespace brevoro {

// The database engine's own handle behind an open connection, when the driver runs on the very engine
// this program is built against (same source); null otherwise, or when this build has no access to the
// engine's interface. Only such a handle may be handed to the engine's functions directly.
sqlite3* sameEngineHandle(const QSqlDatabase& db);

// Binds a value to a statement prepared on such a handle (index from 1), as the cell it stands for
// (rawCellOf in common/RowReader.h): whole numbers and truth values as integers, reals as reals, bytes as
// a blob, Null as Null, anything else as its text. Returns the engine's result code.
int bindEngineValue(sqlite3_stmt* statement, int index, const QVariant& value);

} // namespace brevoro
