#include "common/WriteDiscipline.h"

namespace brevoro::writes {

namespace {
// Fixed numbers, one per kind of lock: every program takes the same one for the same kind.
constexpr qint64 kHotSyncBatchLockKey = 0x4272657648533031; // "BrevHS01"
constexpr qint64 kSchemaLockKey = 0x4272657653636831;       // "BrevSch1"
} // namespace

QStringList opening(dialect::Engine engine, Lock lock) {
    if (engine == dialect::Engine::SQLite)
        return {lock == Lock::Rows ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")};
    QStringList statements{QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED")};
    if (lock != Lock::Rows)
        statements.append(QStringLiteral("SELECT pg_advisory_xact_lock(%1)")
                              .arg(lock == Lock::HotSyncBatch ? kHotSyncBatchLockKey : kSchemaLockKey));
    return statements;
}

QStringList commitDurability(dialect::Engine engine, bool durable) {
    if (engine != dialect::Engine::SQLite)
        return {};
    return {durable ? QStringLiteral("PRAGMA synchronous = FULL")
                    : QStringLiteral("PRAGMA synchronous = NORMAL")};
}

} // namespace brevoro::writes
