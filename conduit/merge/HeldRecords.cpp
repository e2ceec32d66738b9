/*
 * Settles how records held back from the merge affect the records under them and the rewrite of
 * the handheld. decideRecords links children to held parents across the whole list, heldRows
 * collects the ids of the desktop rows that held patients and visits stand for, and
 * heldRecordAsWritten produces the record to write back. Which entries are held must be settled
 * before any of them runs, for they only read that flag.
 */
#include "conduit/merge/HeldRecords.h"

#include "conduit/merge/RecordOrigin.h"

#include <QMultiHash>

namespace brevoro::conduit {

namespace {

QString recordName(const HandheldEntry& entry) {
    return QStringLiteral("%1 record %2").arg(entry.database).arg(entry.original.uniqueId);
}

QString parentDatabase(const QString& database) {
    return database == origin::Charges ? origin::Visits : origin::Patients;
}

// The database is part of the key because patient 12 and visit 12 are different records.
QString key(const QString& database, qint64 id) {
    return database + QLatin1Char(':') + QString::number(id);
}

} // namespace

void decideRecords(std::vector<HandheldEntry>& entries) {
    // The held records of each database by the identifiers they are known by.
    QHash<QString, std::size_t> heldById;
    // All held records are indexed before any child is looked at, so the order of entries does not
    // matter.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].held)
            for (const qint64 id : entries[i].ownIds)
                if (id != 0)
                    heldById.insert(key(entries[i].database, id), i);
    for (HandheldEntry& entry : entries) {
        if (entry.database == origin::Patients)
            continue;
        for (const qint64 id : entry.parentIds) {
            const auto parent = heldById.constFind(key(parentDatabase(entry.database), id));
            if (id == 0 || parent == heldById.cend())
                continue;
            // The prefix "its " marks a reason that blames the parent; only such a reason is
            // replaced by one naming the held record, so rewording those reasons elsewhere must
            // keep the prefix.
            if (entry.held && entry.reason.startsWith(QStringLiteral("its ")))
                entry.reason = QStringLiteral("it cannot be merged without %1, which stays")
                                   .arg(recordName(entries[*parent]));
            else if (!entry.held)
                entry.carried = true;
            break;
        }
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

palm::PdbRecord heldRecordAsWritten(const HandheldEntry& entry, const SyncState& state) {
    const palm::PalmRecord& read = entry.original;
    // Starts as an exact copy, so an incomplete parse, an unknown parent or a failed rebuild
    // leaves the bytes as read.
    palm::PdbRecord record{quint8(read.attributes), quint8(read.category), quint32(read.uniqueId), read.data};
    if (entry.database == origin::Visits) {
        Parsed<PtVisit> parsed = PtVisit::ParseVisit(read.data);
        if (!parsed.complete)
            return record;
        // If the state maps patient id -3 to 120, the visit is rebuilt with 120; only the data
        // changes, not the attributes, category or record id.
        if (const auto desktopId = state.desktopPatientID(parsed.record.PatientID)) {
            parsed.record.PatientID = *desktopId;
            if (const BuiltRecord built = parsed.record.CreateVisitDBRecord(); built.ok())
                record.data = built.bytes;
        }
    } else if (entry.database == origin::Charges) {
        Parsed<PtCharge> parsed = PtCharge::ParseCharge(read.data);
        if (!parsed.complete)
            return record;
        if (const auto desktopId = state.desktopVisitID(parsed.record.VisitID)) {
            parsed.record.VisitID = *desktopId;
            if (const BuiltRecord built = parsed.record.CreateChargeDBRecord(); built.ok())
                record.data = built.bytes;
        }
    }
    return record;
}

} // namespace brevoro::conduit
