#include "common/BusyRetry.h"

#include "common/EngineHandle.h"

#include <QElapsedTimer>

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

#endif
} // namespace

bool retryBusyInShortSteps(QSqlDatabase& db, int timeoutMs) {
#ifdef BREVORO_HAVE_SQLITE3_API
    sqlite3* engine = sameEngineHandle(db);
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
