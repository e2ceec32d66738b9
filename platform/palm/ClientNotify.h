#pragma once

#include <QString>
#include <QVariant>

namespace brevoro::palm {

class SyncContext;

// The client notification interface through which the sync host talks to a conduit: name it, let
// the user choose its HotSync action, run a HotSync. Every operation returns normally; a conduit
// reports its own failures in the HotSync log.
class IPDClientNotify {
public:
    virtual ~IPDClientNotify() = default;

    // Runs one HotSync for the user of the sync context handed to the factory. True when it did not go
    // well from its first step to its last (the sync manager reports it as failed).
    virtual bool BeginProcess() = 0;

    // Shows the action dialog starting from `syncType`. Unless cancelled, sets `syncType` to the chosen
    // action and then `syncPref` to 1 (keep as the default) or 2 (next HotSync only).
    virtual void ConfigureConduit(const QString& pathName, const QString& registry, qint32& syncPref,
                                  qint32& syncType) = 0;

    // 0: the conduit's name (text), 1: its default action flags, 2: the MFC version, 3: the conduit
    // version (double); an invalid QVariant for anything else.
    virtual QVariant GetConduitInfo(qint32 infoType, qint32 creatorId, qint32 userId,
                                    const QString& userName) = 0;

    // The dialog started from `syncPerm`; unless cancelled, the choice goes to `syncNew` and `syncPref`.
    virtual void CfgConduit(qint32 creatorId, qint32 userId, const QString& userName, const QString& pathName,
                            qint32& syncPerm, qint32& syncTemp, qint32& syncNew, qint32& syncPref) = 0;

    IPDClientNotify() = default;
    IPDClientNotify(const IPDClientNotify&) = delete;
    IPDClientNotify& operator=(const IPDClientNotify&) = delete;
};

// HotSync action codes that HotSync passes to a conduit.
namespace syncaction {
inline constexpr qint32 Synchronize = 0;
inline constexpr qint32 HandheldOverwritesDesktop = 2;
inline constexpr qint32 DesktopOverwritesHandheld = 3;
inline constexpr qint32 DoNothing = 6;
} // namespace syncaction

// Preference codes of the configuration operations.
namespace syncpref {
inline constexpr qint32 Permanent = 1; // keep the choice as the user's default
inline constexpr qint32 Temporary = 2; // for the next HotSync only
} // namespace syncpref

// Bumped whenever IPDClientNotify or SyncContext changes shape, so a host never drives a conduit
// built against another layout.
inline constexpr qint32 ClientNotifyInterfaceVersion = 1;

// The one C function a conduit library exports. `context` is the HotSync the object will run
// (nullptr when the host only configures or queries the conduit); it must outlive the object. Returns
// nullptr when `interfaceVersion` is not the one the conduit was built with. The caller owns the
// object and deletes it through its virtual destructor.
inline constexpr char ClientNotifyFactoryName[] = "BrevoroCreateClientNotify";
using ClientNotifyFactory = IPDClientNotify* (*)(qint32 interfaceVersion, SyncContext* context);

} // namespace brevoro::palm
