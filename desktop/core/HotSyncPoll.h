#pragma once

#include "common/Error.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class QTimer;
class QWidget;

namespace brevoro {

// Notices the end of a HotSync. The conduit sets Prefs_T.Refresh_Status_BT when it has finished and, in
// the same statement, raises Prefs_T.Refresh_Count_IN; each tick of the main window's timer rereads the
// row and, when the flag is set or the count has moved since this program last noticed a HotSync, shows
// the sync notice modally over the owner (the notice refreshes the open windows), then clears the flag
// and releases the notice.
//
// The flag alone reaches one program: with several PCs on one database the first to see it clears it.
// The count reaches each of them once, whoever clears the flag. A program announces only HotSyncs after
// its start: it begins from the count its start-up read (or, without one, the first it reads itself).
// On a database without the count the flag alone decides, as before.
//
// The timer keeps firing while modal windows run their own event loops, so a tick can come while an
// earlier one is still showing the notice or a message: such a tick does nothing, and the notice is
// shown once per HotSync. A preferences row that cannot be read is reported once, not on every tick,
// until a read succeeds again; a server that cannot be reached is not reported at all (the user's own
// next command says so), and the next tick tries again.
class HotSyncPoll {
public:
    // What one read of the preferences row says.
    struct Request {
        bool flag = false;                  // Refresh_Status_BT
        std::optional<qint64> refreshCount; // Refresh_Count_IN; empty on a database without it
    };
    struct Services {
        std::function<Request()> readRequest;                  // rereads the row; throws BrevoroError
        std::function<std::optional<qint64>()> countAtStart;   // the count the program's start-up read
        std::function<void(QWidget* owner)> showNotice; // returns once the notice has refreshed and hidden
        std::function<void()> clearRefreshRequest; // stores Refresh_Status_BT = False; throws BrevoroError
        std::function<void()> releaseNotice;
        std::function<void(const BrevoroError&, QWidget* owner)> reportFailure;
    };

    // The start-up (the splash) hands over the count it read: the HotSyncs up to it finished before the
    // program ran and are not announced.
    static void rememberProgramStart(std::optional<qint64> refreshCount);

    HotSyncPoll(); // the desktop program's data environment and windows
    explicit HotSyncPoll(Services services);

    void tick(QWidget* owner);
    // Runs tick(owner) on every timeout of the timer.
    void attach(QTimer& timer, QWidget* owner);

    bool busy() const { return m_busy; }

private:
    bool readRequest(QWidget* owner, Request& request);
    // Whether the row read announces a HotSync this program has not noticed yet.
    bool announces(const Request& request);
    void reportOnce(const BrevoroError& error, QWidget* owner);

    Services m_services;
    bool m_busy = false;
    bool m_failureReported = false;
    bool m_started = false;
    std::optional<qint64> m_noticedCount; // the count at the last HotSync this program noticed
};

} // namespace brevoro
