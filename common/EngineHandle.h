#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace brevoro {

// The database engine's own handle behind an open connection, when the driver runs on the very engine
// this program is built against (same source); null otherwise, or when this build has no access to the
// engine's interface. Only such a handle may be handed to the engine's functions directly.
sqlite3* sameEngineHandle(const QSqlDatabase& db);

} // namespace brevoro
