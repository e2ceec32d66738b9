#include "common/BusyRetry.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <thread>

#ifdef BREVORO_HAVE_SQLITE3_API
#include <sqlite3.h>
#endif

namespace brevoro {

namespace {
constexpr auto kRetryStep = std::chrono::milliseconds(2);

#ifdef BREVORO_HAVE_SQLITE3_API
// Called by the engine each time it finds the lock taken; `tries` starts at 0 for every new wait. A
// connection is used by one thread at a time, so the thread's clock times the current wait.
// The timeout travels in the handler's argument itself, so nothing has to outlive the connection.
int waitAStep(void* timeoutMs, int tries) {
    thread_local QElapsedTimer waited;
    if (tries == 0)
        waited.start();
    if (waited.elapsed() >= qint64(reinterpret_cast<quintptr>(timeoutMs)))
        return 0;
    std::this_thread::sleep_for(kRetryStep);
    return 1;
}

// The driver's engine handle, when the driver runs on the very engine this program is built against
// (same source): only then may the handle be handed to it.
sqlite3* engineHandle(QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    if (!engine)
        return nullptr;
    QSqlQuery source(db);
    if (!source.exec(QStringLiteral("SELECT sqlite_source_id()")) || !source.next() ||
        source.value(0).toString() != QString::fromUtf8(sqlite3_sourceid()))
        return nullptr;
    return engine;
}
#endif
} // namespace

bool retryBusyInShortSteps(QSqlDatabase& db, int timeoutMs) {
#ifdef BREVORO_HAVE_SQLITE3_API
    sqlite3* engine = engineHandle(db);
    if (!engine || timeoutMs < 0)
        return false;
    return sqlite3_busy_handler(engine, waitAStep,
                                reinterpret_cast<void*>(static_cast<quintptr>(timeoutMs))) == SQLITE_OK;
#else
    Q_UNUSED(db);
    Q_UNUSED(timeoutMs);
    return false;
#endif
}

} // namespace brevoro
