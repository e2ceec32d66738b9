#pragma once

#include <QSqlDatabase>

namespace brevoro {

// While another program holds the write lock, a connection waits for it. The engine's own busy timeout
// sleeps ever longer between tries (up to a tenth of a second), so a writer that frees the database for
// a few milliseconds at a time (a HotSync between two of its transactions) would keep the other program
// waiting for the whole of its work. Here the connection tries again every couple of milliseconds, for
// at most `timeoutMs` in all, and takes the lock as soon as it is free.
//
// True when the connection now waits that way; false when the database driver's engine cannot take it
// (the engine's own busy timeout then stays in force).
bool retryBusyInShortSteps(QSqlDatabase& db, int timeoutMs);

} // namespace brevoro
