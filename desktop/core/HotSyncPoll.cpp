#include "desktop/core/HotSyncPoll.h"

#include "desktop/core/FormSlot.h"
#include "desktop/core/PrefsRow.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/frmSyncNotice.h"

#include <QObject>
#include <QTimer>

namespace brevoro {

namespace {
HotSyncPoll::Services desktopServices() {
    HotSyncPoll::Services s;
    s.refreshRequested = [] { return prefsrow::flag(prefsrow::requery(), prefsrow::Flag::RefreshStatus); };
    s.showNotice = [](QWidget* owner) { FormSlot<frmSyncNotice>::get().ShowForm(owner); };
    s.clearRefreshRequest = [] { prefsrow::writeFlag(prefsrow::Flag::RefreshStatus, false); };
    s.releaseNotice = [] { FormSlot<frmSyncNotice>::release(); };
    s.reportFailure = [](const BrevoroError& e, QWidget* owner) { reportUnhandledError(e, owner); };
    return s;
}

class BusyGuard {
public:
    explicit BusyGuard(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyGuard() { m_busy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_busy;
};
} // namespace

HotSyncPoll::HotSyncPoll() : HotSyncPoll(desktopServices()) {}

HotSyncPoll::HotSyncPoll(Services services) : m_services(std::move(services)) {}

void HotSyncPoll::attach(QTimer& timer, QWidget* owner) {
    QObject::connect(&timer, &QTimer::timeout, owner, [this, owner] { tick(owner); });
}

void HotSyncPoll::reportOnce(const BrevoroError& error, QWidget* owner) {
    if (m_failureReported)
        return;
    m_failureReported = true;
    m_services.reportFailure(error, owner);
}

bool HotSyncPoll::readRequest(QWidget* owner, bool& requested) {
    try {
        requested = m_services.refreshRequested();
        return true;
    } catch (const BrevoroError& e) {
        reportOnce(e, owner);
    } catch (const std::exception& e) {
        reportOnce(BrevoroError(errnum::kProviderUnspecified, QString::fromLocal8Bit(e.what())), owner);
    }
    return false;
}

void HotSyncPoll::tick(QWidget* owner) {
    if (m_busy)
        return; // an earlier tick is still showing the notice or a message
    BusyGuard guard(m_busy);

    bool requested = false;
    if (!readRequest(owner, requested))
        return;
    if (!requested) {
        m_failureReported = false;
        return;
    }

    // The notice reports a failed refresh itself; the flag is cleared either way, so a refresh that
    // keeps failing is not retried and reported every two seconds.
    try {
        m_services.showNotice(owner);
    } catch (const BrevoroError& e) {
        m_services.reportFailure(e, owner);
    }
    try {
        m_services.clearRefreshRequest();
        m_failureReported = false;
    } catch (const BrevoroError& e) {
        reportOnce(e, owner);
    }
    m_services.releaseNotice();
}

} // namespace brevoro
