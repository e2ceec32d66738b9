#pragma once

#include "platform/palm/RecordAdapter.h"
#include "platform/palm/ResourceAdapter.h"

#include <QString>

#include <memory>

namespace brevoro::palm {

class SyncContext;

inline const QString RecordAdapterClass = QStringLiteral("PDDirect.PDRecordAdapter");
inline const QString ResourceAdapterClass = QStringLiteral("PDDirect.PDResourceAdapter");

// The database query object: opens and creates the handheld databases of the HotSync user and writes
// to the HotSync log. The adapter class names are accepted for the callers' sake and not interpreted.
class DbQuery {
public:
    // Uses SyncContext::requireCurrent() (PalmError NoSyncInProgress when no HotSync runs).
    DbQuery();
    explicit DbQuery(SyncContext& context);

    void putLogText(const QString& text, qint32 activityCode, bool timestamp = true, qint32 reserved = 0);

    // PalmError DatabaseNotFound (0x80042010) when the handheld holds no such database. Record adapters
    // opened or made here defer their writes (WritePolicy::Deferred).
    std::unique_ptr<RecordAdapter> openRecordDb(const QString& name,
                                                const QString& adapterClass = RecordAdapterClass,
                                                qint32 mode = openmode::ReadWrite);
    std::unique_ptr<ResourceAdapter> openResourceDb(const QString& name,
                                                    const QString& adapterClass = ResourceAdapterClass,
                                                    qint32 mode = openmode::ReadWrite);
    // Creates and opens an empty record database. PalmError DatabaseExists when it exists.
    std::unique_ptr<RecordAdapter> makeRecordDb(const QString& name, const QString& adapterClass,
                                                const QString& creator,
                                                const QString& type = QStringLiteral("Data"),
                                                qint32 mode = openmode::ReadWrite, qint32 flags = 0,
                                                qint32 version = 1, qint32 reserved = 0);

    // The device folder of the HotSync user.
    QString deviceDir() const;

private:
    SyncContext* m_context;
};

} // namespace brevoro::palm
