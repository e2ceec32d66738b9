#pragma once

#include "platform/palm/HotSyncLog.h"
#include "platform/palm/UserManager.h"

#include <QDateTime>

namespace brevoro::palm {

// The HotSync in progress: the user, the action HotSync chose for the conduit, and the log the
// conduit writes to. The sync host makes one per HotSync and makes it current for the conduit; the
// system adapter and the database query objects that the conduit creates without arguments find it
// through current().
//
// The conduit library and the host each carry their own copy of this library, so the host hands the
// context's address to the conduit and the conduit makes it current in its own copy (Scope).
class SyncContext {
public:
    SyncContext(HotSyncUser user, qint32 syncActionCode, QString palmRoot = brevoro::palm::palmRoot());

    const HotSyncUser& user() const { return m_user; }
    qint32 syncActionCode() const { return m_syncActionCode; }
    const QString& palmRoot() const { return m_palmRoot; }
    const QDateTime& started() const { return m_started; }
    HotSyncLog& log() { return m_log; }
    const HotSyncLog& log() const { return m_log; }

    // The current context of this copy of the library, or nullptr.
    static SyncContext* current();
    // PalmError NoSyncInProgress when there is none.
    static SyncContext& requireCurrent();
    static void setCurrent(SyncContext* context);

    // Makes a context current for its lifetime and restores the previous one.
    class Scope {
    public:
        explicit Scope(SyncContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SyncContext* m_previous;
    };

private:
    HotSyncUser m_user;
    qint32 m_syncActionCode;
    QString m_palmRoot;
    QDateTime m_started;
    HotSyncLog m_log;
};

} // namespace brevoro::palm
