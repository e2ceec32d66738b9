/*
 * Serves the log, preferences, user and PC identifier of one HotSync by reading them through a
 * SyncContext, which the adapter only points at and which must outlive it.
 */
#include "platform/palm/SystemAdapter.h"

#include "platform/palm/AppPreferences.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/UserManager.h"

namespace brevoro::palm {

SystemAdapter::SystemAdapter() : m_context(&SyncContext::requireCurrent()) {}

SystemAdapter::SystemAdapter(SyncContext& context) : m_context(&context) {}

void SystemAdapter::putLogText(const QString& text, qint32 activityCode, bool timestamp, qint32 reserved) {
    m_context->log().putLogText(text, activityCode, timestamp, reserved);
}

QByteArray SystemAdapter::fetchAppPrefBlock(const QString& creator, qint32 id, bool backup, qint32& size) {
    // The range is checked before the narrowing to quint16 below, which would turn 65536 into 0
    // and ask for another preference.
    if (id < 0 || id > 0xFFFF)
        throw PalmError(errors::InvalidArgument, QStringLiteral("There is no preference number %1.").arg(id));
    const QByteArray block =
        AppPreferences(m_context->user().deviceDir()).fetch(creator, quint16(id), backup);
    size = qint32(block.size());
    return block;
}

QByteArray SystemAdapter::fetchAppPrefBlock(const QString& creator, qint32 id, bool backup) {
    qint32 size = 0;
    return fetchAppPrefBlock(creator, id, backup, size);
}

UserInfo SystemAdapter::getUserInfoObject() const {
    const HotSyncUser& user = m_context->user();
    return UserInfo(user.id, user.name, m_context->syncActionCode());
}

UserInfo SystemAdapter::getCurrentUser() const {
    return getUserInfoObject();
}

qint32 SystemAdapter::pcIdentifier() const {
    // The qualified name reaches the free function; inside the class the plain name finds this
    // member instead, which takes no root.
    return brevoro::palm::pcIdentifier(m_context->palmRoot());
}

} // namespace brevoro::palm
