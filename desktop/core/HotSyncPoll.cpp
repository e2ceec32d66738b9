#include "desktop/core/HotSyncPoll.h"

#include "desktop/core/FormSlot.h"
#include "desktop/core/PrefsRow.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/frmSyncNotice.h"

#include <QObject>
#include <QTimer>

namespace brevoro {

namespace {
std::optional<qint64>& programStartCount() {
    static std::optional<qint64> count;
    return count;
}

HotSyncPoll::Services desktopServices() {
    HotSyncPoll::Services s;
    s.readRequest = [] {
        const ResultSet& prefs = prefsrow::requery();
        return HotSyncPoll::Request{prefsrow::flag(prefs, prefsrow::Flag::RefreshStatus),
                                    prefsrow::refreshCount(prefs)};
    };
    s.countAtStart = [] { return programStartCount(); };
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

void HotSyncPoll::rememberProgramStart(std::optional<qint64> refreshCount) {
    programStartCount() = refreshCount;
}

HotSyncPoll::HotSyncPoll() : HotSyncPoll(desktopServices()) {}

HotSyncPoll::HotSyncPoll(Services services) : m_services(std::move(services)) {}

void HotSyncPoll::attach(QTimer& timer, QWidget* owner) {
    QObject::connect(&timer, &QTimer::timeout, owner, [this, owner] { tick(owner); });
}

void HotSyncPoll::reportOnce(const BrevoroError& error, QWidget* owner) {
    // A server that cannot be reached is the user's to hear of, from the user's own next command: a box
    // from the background check would come out of nowhere and take the click meant for the window. The
    // next tick simply tries again.
    if (m_failureReported || error.number() == errnum::kServerUnreachable)
        return;
    m_failureReported = true;
    m_services.reportFailure(error, owner);
}

bool HotSyncPoll::readRequest(QWidget* owner, Request& request) {
    try {
        request = m_services.readRequest();
        return true;
    } catch (const BrevoroError& e) {
        reportOnce(e, owner);
    } catch (const std::exception& e) {
        reportOnce(BrevoroError(errnum::kProviderUnspecified, QString::fromLocal8Bit(e.what())), owner);
    }
    return false;
}

bool HotSyncPoll::announces(const Request& request) {
    if (!m_started) {
        m_started = true;
        if (m_services.countAtStart)
            m_noticedCount = m_services.countAtStart();
    }
    // Without a count from the start-up the first one read is where this program begins.
    if (!m_noticedCount)
        m_noticedCount = request.refreshCount;
    const bool counted = request.refreshCount && *request.refreshCount != *m_noticedCount;
    if (request.refreshCount)
        m_noticedCount = request.refreshCount;
    return request.flag || counted;
}

void HotSyncPoll::tick(QWidget* owner) {
    if (m_busy)
        return; // an earlier tick is still showing the notice or a message
    BusyGuard guard(m_busy);

    Request request;
    if (!readRequest(owner, request))
        return;
    if (!announces(request)) {
        m_failureReported = false;
        return;
    }

    // The notice reports a failed refresh itself; the flag is cleared either way, so a refresh that
    // keeps failing is not retried and reported every two seconds.
    try {
        m_services.showNotice(owner);
    } catch (const BrevoroError& e) {
        if (e.number() != errnum::kServerUnreachable)
            m_services.reportFailure(e, owner);
    }
    // Another PC's program may have cleared the flag already; this one noticed the HotSync by its count.
    if (!request.flag) {
        m_failureReported = false;
    } else {
        try {
            m_services.clearRefreshRequest();
            m_failureReported = false;
        } catch (const BrevoroError& e) {
            reportOnce(e, owner);
        }
    }
    m_services.releaseNotice();
}

} // namespace brevoro
