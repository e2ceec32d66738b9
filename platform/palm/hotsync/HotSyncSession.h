#pragma once

#include "platform/palm/UserManager.h"

#include <QString>

#include <chrono>

namespace brevoro::palm {

class IPDClientNotify;
class ConduitLibrary;

struct SyncOutcome {
    QString logText;       // the conduit's lines of this HotSync, as appended to hotsync.log
    bool warnings = false; // some line reported an error or a warning
    bool failed = false;   // the conduit said the HotSync did not go well
    QString logFileError;  // why hotsync.log could not be written; empty when it was
};

// One HotSync of `user` with the action its conduit settings hold: the user's install queue is worked
// off onto the handheld, BeginProcess runs, then the one-time action is dropped and the log (the
// installs' lines first) appended to the user's hotsync.log.
//
// One HotSync of a user runs at a time: before anything of the user is read, this one takes the user's
// lock (UserLock), waiting up to `wait` while another HotSync of the user runs, and says so in the log.
// When the other still runs then, this one reads and writes nothing of the user but its log line, and
// fails.
inline constexpr std::chrono::seconds DefaultUserWait{300};
SyncOutcome runHotSync(const ConduitLibrary& conduit, const HotSyncUser& user, const QString& palmRoot,
                       std::chrono::milliseconds wait = DefaultUserWait);

// The log's words for a HotSync that waited for another of the same user, and for one that did not start.
QString waitedForUserLine(const QString& user);
QString userBusyLine(const QString& user);

struct ConfigureOutcome {
    bool cancelled = true;
    qint32 action = 0;
    qint32 preference = 0;
    QString logText; // anything the conduit logged while configuring
};

// The conduit's configuration operation for `user`, started from its settings; a choice that was not
// cancelled is kept as the user's settings.
ConfigureOutcome configureConduit(const ConduitLibrary& conduit, const HotSyncUser& user,
                                  const QString& palmRoot);

// Both ask the conduit object through this; tests hand in their own conduit object.
ConfigureOutcome configureConduit(IPDClientNotify& notify, const HotSyncUser& user);

} // namespace brevoro::palm
