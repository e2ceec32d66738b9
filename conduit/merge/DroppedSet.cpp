#include "conduit/merge/DroppedSet.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SentTexts.h"
#include "conduit/merge/WriteBatch.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"

namespace brevoro::conduit {

void takeBackDroppedSet(DE1& de, const QString& user, const palm::databaseset::Recovery& recovery) {
    WriteBatch transaction(de, QStringLiteral("dropped set"));
    transaction.begin();
    origin::unmarkSentBack(de, user, recovery.token);
    // The texts the set would have given the handheld are not what it holds.
    sent::forgetSet(de, user, recovery.token);
    for (const palm::databaseset::Member& member : recovery.dropped) {
        for (const palm::PdbRecord& record : member.contents.records) {
            if (member.name == origin::Patients && record.category <= 1) {
                const Parsed<PtPatient> patient = PtPatient::ParsePatient(record.data);
                if (patient.complete && patient.record.PatientID > 0)
                    de.execute(cmd::SetAddToPalm_Patient, {patient.record.PatientID});
            } else if (member.name == origin::Visits) {
                const Parsed<PtVisit> visit = PtVisit::ParseVisit(record.data);
                if (visit.complete && visit.record.VisitID > 0)
                    de.execute(cmd::SetAddToPalm_Visit, {visit.record.VisitID});
            }
        }
    }
    transaction.commit();
}

} // namespace brevoro::conduit
