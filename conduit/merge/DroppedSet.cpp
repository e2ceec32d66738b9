#include "conduit/merge/DroppedSet.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/WriteBatch.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"

#include <QSet>

namespace brevoro::conduit {

namespace {

// The desktop identifiers of this application's patients (category 0 or 1) or of the visits a database
// holds.
QSet<qint64> desktopIdsIn(const palm::databaseset::Member& member) {
    QSet<qint64> ids;
    for (const palm::PdbRecord& record : member.contents.records) {
        if (member.name == origin::Patients && record.category <= 1) {
            const Parsed<PtPatient> patient = PtPatient::ParsePatient(record.data);
            if (patient.complete && patient.record.PatientID > 0)
                ids.insert(patient.record.PatientID);
        } else if (member.name == origin::Visits) {
            const Parsed<PtVisit> visit = PtVisit::ParseVisit(record.data);
            if (visit.complete && visit.record.VisitID > 0)
                ids.insert(visit.record.VisitID);
        }
    }
    return ids;
}

QSet<qint64> desktopIdsIn(const QList<palm::databaseset::Member>& members, const QString& name) {
    QSet<qint64> ids;
    for (const palm::databaseset::Member& member : members)
        if (member.name == name)
            ids.unite(desktopIdsIn(member));
    return ids;
}

// The rows whose records the handheld deleted from the databases it keeps: the handheld let them go, as it
// would have from the set that was dropped, and they are not sent again.
QSet<qint64> deletedOnHandheld(DE1& de, const QString& user, const QList<palm::databaseset::Member>& members,
                               const QString& name) {
    QSet<qint64> rows;
    for (const palm::databaseset::Member& member : members) {
        if (member.name != name)
            continue;
        QSet<qint64> deleted;
        for (const palm::PdbRecord& record : member.contents.records)
            if (record.attributes & palm::recattr::Delete)
                deleted.insert(record.uniqueId);
        rows.unite(origin::rowsOf(de, user, name,
                                  {origin::handheldIdentity(member.contents), member.contents.creationTime},
                                  deleted));
    }
    return rows;
}

} // namespace

void takeBackDroppedSet(DE1& de, const QString& user, const palm::databaseset::Recovery& recovery) {
    WriteBatch transaction(de, QStringLiteral("dropped set"));
    transaction.begin();
    origin::unmarkSentBack(de, user, recovery.token);
    // A row the handheld holds already needs no second copy: flagged again, the merge would find it there
    // and ask the physician to delete it.
    for (const QString& name : {origin::Patients, origin::Visits}) {
        const QSet<qint64> held =
            desktopIdsIn(recovery.inUse, name).unite(deletedOnHandheld(de, user, recovery.inUse, name));
        const QString command =
            name == origin::Patients ? cmd::SetAddToPalm_Patient : cmd::SetAddToPalm_Visit;
        for (const qint64 id : desktopIdsIn(recovery.dropped, name))
            if (!held.contains(id))
                de.execute(command, {id});
    }
    origin::commitSetToken(de, user, QString());
    transaction.commit();
}

} // namespace brevoro::conduit
