/*
 * Keeps the pointer to the HotSync context in use, which code without a context argument fetches
 * through current() or requireCurrent().
 */
#include "platform/palm/SyncContext.h"

#include "platform/palm/PalmError.h"

#include <atomic>

namespace brevoro::palm {

namespace {
// Not owned: a context must stay alive for as long as it is current.
std::atomic<SyncContext*> g_current{nullptr};
} // namespace

SyncContext::SyncContext(HotSyncUser user, qint32 syncActionCode, QString palmRoot)
    : m_user(std::move(user)), m_syncActionCode(syncActionCode), m_palmRoot(std::move(palmRoot)),
      m_started(QDateTime::currentDateTime()) {}

SyncContext* SyncContext::current() {
    return g_current.load();
}

SyncContext& SyncContext::requireCurrent() {
    SyncContext* context = current();
    if (!context)
        throw PalmError(errors::NoSyncInProgress, QStringLiteral("No HotSync is in progress."));
    return *context;
}

void SyncContext::setCurrent(SyncContext* context) {
    g_current.store(context);
}

// Scopes must end in reverse order of creation: B opened inside A restores A, then A restores what
// was there before.
SyncContext::Scope::Scope(SyncContext& context) : m_previous(g_current.exchange(&context)) {}

SyncContext::Scope::~Scope() {
    g_current.store(m_previous);
}

} // namespace brevoro::palm
