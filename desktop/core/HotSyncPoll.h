#pragma once

#include "common/Error.h"

#include <functional>

class QTimer;
class QWidget;

namespace brevoro {

// Notices the end of a HotSync. The conduit sets Prefs_T.Refresh_Status_BT when it has finished; each
// tick of the main window's timer rereads the row and, when the flag is set, shows the sync notice
// modally over the owner (the notice refreshes the open windows), then clears the flag and releases
// the notice.
//
// The timer keeps firing while modal windows run their own event loops, so a tick can come while an
// earlier one is still showing the notice or a message: such a tick does nothing, and the notice is
// shown once per HotSync. A preferences row that cannot be read is reported once, not on every tick,
// until a read succeeds again.
class HotSyncPoll {
public:
    struct Services {
        std::function<bool()> refreshRequested;         // rereads the row; throws BrevoroError
        std::function<void(QWidget* owner)> showNotice; // returns once the notice has refreshed and hidden
        std::function<void()> clearRefreshRequest; // stores Refresh_Status_BT = False; throws BrevoroError
        std::function<void()> releaseNotice;
        std::function<void(const BrevoroError&, QWidget* owner)> reportFailure;
    };

    HotSyncPoll(); // the desktop program's data environment and windows
    explicit HotSyncPoll(Services services);

    void tick(QWidget* owner);
    // Runs tick(owner) on every timeout of the timer.
    void attach(QTimer& timer, QWidget* owner);

    bool busy() const { return m_busy; }

private:
    bool readRequest(QWidget* owner, bool& requested);
    void reportOnce(const BrevoroError& error, QWidget* owner);

    Services m_services;
    bool m_busy = false;
    bool m_failureReported = false;
};

} // namespace brevoro
