#include "conduit/merge/FavouritesReplace.h"

#include "platform/palm/RecordAdapter.h"

#include <algorithm>
#include <vector>

namespace brevoro::conduit {

namespace {

std::vector<palm::PalmRecord> allRecords(const palm::RecordAdapter& database) {
    std::vector<palm::PalmRecord> records;
    const qint32 count = database.countRecords();
    records.reserve(size_t(std::max(count, 0)));
    for (qint32 i = 0; i < count; ++i)
        records.push_back(database.readRecordAtIndex(i));
    return records;
}

// Undoes a replacement that stopped half-way; best effort, since the database already failed once.
void rollBack(palm::RecordAdapter& database, const std::vector<qint64>& added,
              const std::vector<palm::PalmRecord>& markedByUs, bool removeAdded) {
    try {
        for (palm::PalmRecord old : markedByUs)
            database.storeRecord(old.uniqueId, old.category, old.attributes, old.data);
        for (qint64 id : added)
            database.deleteRecordById(id);
        // The records added are only marked; dropping every marked record would also drop the ones the
        // handheld itself deleted and has not yet settled, so that happens only when there are none.
        if (removeAdded && !added.empty())
            database.purgeRecordSet(palm::purge::Deleted, palm::purge::AllCategories);
    } catch (...) {
    }
}

} // namespace

void replaceFavouriteRecords(palm::RecordAdapter& database, const QList<QByteArray>& records) {
    const std::vector<palm::PalmRecord> old = allRecords(database);
    if (old.empty() && records.isEmpty())
        return;
    const bool handheldDeletedSome =
        std::any_of(old.begin(), old.end(), [](const palm::PalmRecord& r) { return r.isDeleted(); });

    std::vector<qint64> added;
    std::vector<palm::PalmRecord> markedByUs;
    try {
        for (const QByteArray& bytes : records) {
            qint64 id = 0;
            database.storeRecord(id, 0, 0, bytes);
            added.push_back(id);
        }
        for (const palm::PalmRecord& record : old) {
            if (record.isDeleted())
                continue;
            database.deleteRecordById(record.uniqueId);
            markedByUs.push_back(record);
        }
        database.purgeRecordSet(palm::purge::Deleted, palm::purge::AllCategories);
    } catch (...) {
        rollBack(database, added, markedByUs, !handheldDeletedSome);
        throw;
    }
}

} // namespace brevoro::conduit
