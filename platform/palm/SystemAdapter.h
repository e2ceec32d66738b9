#pragma once

#include <QByteArray>
#include <QString>

namespace brevoro::palm {

class SyncContext;

// What HotSync knows of the user and of this sync. Both GetUserInfoObject and GetCurrentUser give one.
class UserInfo {
public:
    UserInfo(qint64 userId, QString name, qint32 syncActionCode)
        : m_userId(userId), m_name(std::move(name)), m_syncActionCode(syncActionCode) {}

    qint64 userId() const { return m_userId; }
    const QString& hotSyncUserName() const { return m_name; }
    const QString& currentUserName() const { return m_name; }
    // The HotSync action chosen for the conduit (0..7).
    qint32 syncActionCode() const { return m_syncActionCode; }

private:
    qint64 m_userId;
    QString m_name;
    qint32 m_syncActionCode;
};

// The system adapter of one HotSync: the log, the application preference blocks and the user.
class SystemAdapter {
public:
    // Uses SyncContext::requireCurrent() (PalmError NoSyncInProgress when no HotSync runs).
    SystemAdapter();
    explicit SystemAdapter(SyncContext& context);

    void putLogText(const QString& text, qint32 activityCode, bool timestamp = true, qint32 reserved = 0);

    // The application preference block of `creator` and `id` (saved preferences when `backup`). On
    // return `size` holds the block's length; the value passed in is not used. PalmError
    // PreferenceNotFound when the handheld holds no such block.
    QByteArray fetchAppPrefBlock(const QString& creator, qint32 id, bool backup, qint32& size);
    QByteArray fetchAppPrefBlock(const QString& creator, qint32 id, bool backup = true);

    UserInfo getUserInfoObject() const;
    UserInfo getCurrentUser() const;

    // This PC's identifier (see pcIdentifier()).
    qint32 pcIdentifier() const;

    SyncContext& context() const { return *m_context; }

private:
    SyncContext* m_context;
};

} // namespace brevoro::palm
