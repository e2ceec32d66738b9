#include "platform/palm/DbQuery.h"

#include "platform/palm/SyncContext.h"

namespace brevoro::palm {

DbQuery::DbQuery() : m_context(&SyncContext::requireCurrent()) {}

DbQuery::DbQuery(SyncContext& context) : m_context(&context) {}

void DbQuery::putLogText(const QString& text, qint32 activityCode, bool timestamp, qint32 reserved) {
    m_context->log().putLogText(text, activityCode, timestamp, reserved);
}

// A conduit changes many records one by one; its adapters write the files when it settles or closes
// a database, not after every record.
std::unique_ptr<RecordAdapter> DbQuery::openRecordDb(const QString& name, const QString&, qint32 mode) {
    return RecordAdapter::open(deviceDir(), name, mode, WritePolicy::Deferred);
}

std::unique_ptr<ResourceAdapter> DbQuery::openResourceDb(const QString& name, const QString&, qint32) {
    return ResourceAdapter::open(deviceDir(), name);
}

std::unique_ptr<RecordAdapter> DbQuery::makeRecordDb(const QString& name, const QString&,
                                                     const QString& creator, const QString& type, qint32 mode,
                                                     qint32 flags, qint32 version, qint32) {
    return RecordAdapter::create(deviceDir(), name, creator, type, mode, quint16(flags), quint16(version),
                                 WritePolicy::Deferred);
}

QString DbQuery::deviceDir() const {
    return m_context->user().deviceDir();
}

} // namespace brevoro::palm
