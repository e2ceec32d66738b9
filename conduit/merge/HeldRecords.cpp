#include "conduit/merge/HeldRecords.h"

#include "conduit/merge/RecordOrigin.h"

#include <QMultiHash>

namespace brevoro::conduit {

namespace {

QString recordName(const HandheldEntry& entry) {
    return QStringLiteral("%1 record %2").arg(entry.database).arg(entry.original.uniqueId);
}

// The records of each database by the identifiers they are known by, and by their parents'.
struct FamilyIndex {
    QMultiHash<QString, std::size_t> byOwnId;    // key: database + id
    QMultiHash<QString, std::size_t> byParentId; // key: parent database + id

    static QString key(const QString& database, qint64 id) {
        return database + QLatin1Char(':') + QString::number(id);
    }
};

QString parentDatabase(const QString& database) {
    return database == origin::Charges ? origin::Visits : origin::Patients;
}

} // namespace

void holdFamilies(std::vector<HandheldEntry>& entries) {
    FamilyIndex index;
    std::vector<std::size_t> work;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HandheldEntry& entry = entries[i];
        for (const qint64 id : entry.ownIds)
            if (id != 0)
                index.byOwnId.insert(FamilyIndex::key(entry.database, id), i);
        if (entry.database != origin::Patients)
            for (const qint64 id : entry.parentIds)
                if (id != 0)
                    index.byParentId.insert(FamilyIndex::key(parentDatabase(entry.database), id), i);
        if (entry.held)
            work.push_back(i);
    }
    const auto hold = [&](std::size_t by, std::size_t target) {
        HandheldEntry& to = entries[target];
        if (to.held)
            return;
        to.held = true;
        to.reason = QStringLiteral("it belongs with %1, which stays").arg(recordName(entries[by]));
        work.push_back(target);
    };
    while (!work.empty()) {
        const std::size_t i = work.back();
        work.pop_back();
        const HandheldEntry from = entries[i];
        // Its parent (a visit's patient, a charge's visit).
        if (from.database != origin::Patients)
            for (const qint64 id : from.parentIds)
                if (id != 0)
                    for (const std::size_t j :
                         index.byOwnId.values(FamilyIndex::key(parentDatabase(from.database), id)))
                        hold(i, j);
        // Its children (a patient's visits, a visit's charges).
        for (const qint64 id : from.ownIds)
            if (id != 0)
                for (const std::size_t j : index.byParentId.values(FamilyIndex::key(from.database, id)))
                    hold(i, j);
    }
}

HeldRows heldRows(const std::vector<HandheldEntry>& entries) {
    HeldRows rows;
    for (const HandheldEntry& entry : entries) {
        if (!entry.held)
            continue;
        QSet<qint64>* target = entry.database == origin::Patients ? &rows.patients
                               : entry.database == origin::Visits ? &rows.visits
                                                                  : nullptr;
        if (!target)
            continue;
        for (const qint64 id : entry.ownIds)
            if (id > 0)
                target->insert(id);
    }
    return rows;
}

} // namespace brevoro::conduit
