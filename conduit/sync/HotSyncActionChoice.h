#pragma once

#include <QString>

#include <functional>

namespace brevoro::conduit {

// What the "Change HotSync Action" dialog is given and gives back: the user's folder and registry path,
// the action shown first and chosen (nSyncType), whether the choice lasts (nSyncPref) and whether the
// user cancelled. The sync core fills and reads it; the dialog itself lives outside the core.
struct HotSyncActionChoice {
    QString pPath;
    QString pRegistry;
    qint32 nSyncType = 0;
    qint32 nSyncPref = 2;
    bool bCancel = true;
};

// Shows the dialog for `choice`; `readNetworkSwitch` reads the registry switches and says whether
// NetworkDB is on (it may throw, which reaches the caller).
using HotSyncActionDialog =
    std::function<void(HotSyncActionChoice& choice, const std::function<bool()>& readNetworkSwitch)>;

} // namespace brevoro::conduit
