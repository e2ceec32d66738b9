#pragma once

#include <QString>

#include <chrono>

namespace brevoro {

class DbConnection;

// A lock that the programs of several PCs sharing one database server take by name (one HotSync of a
// user at a time, say), held by the connection until released or closed: a connection the server loses
// lets its locks go with it. On a file it is always granted: a file lies on one PC, whose programs order
// themselves by locks of their own there (a HotSync user's folder).
//
// Takes the lock, waiting up to `wait` while another connection holds it; false when one still does then.
// Outside a transaction only. Throws the database's BrevoroError.
bool takeNamedLock(DbConnection& connection, const QString& name, std::chrono::milliseconds wait);
// Lets the lock go before the connection closes; nothing when it does not hold it.
void releaseNamedLock(DbConnection& connection, const QString& name);

} // namespace brevoro
