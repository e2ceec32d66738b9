/*
 * Answers lookups over the tables that one HotSync's merges fill, and cuts those tables back when
 * a record's merge is undone. Merges append to the vectors directly, and keyed lookups read them
 * through hashes that fold in newly appended rows, so even a const lookup can change cached state.
 * Patient links, checked patients and visit records are instead scanned in order, and a mark does
 * not cover them.
 */
#include "conduit/merge/SyncState.h"

#include <algorithm>

namespace brevoro::conduit {

namespace {
// The first pair recorded for the handheld identifier.
std::optional<qint64> desktopIdOf(const QHash<qint64, qint64>& pairs, qint64 handheldId) {
    const auto found = pairs.constFind(handheldId);
    if (found == pairs.cend())
        return std::nullopt;
    return *found;
}
} // namespace

// The earliest pair wins: after {5, 100} and {5, 200}, looking up 5 gives 100. An empty result
// means no pair was recorded, and the visit merge then tries the origin rows.
std::optional<qint64> SyncState::desktopPatientID(qint64 handheldId) const {
    return desktopIdOf(m_patientPairs.over(PatientIDPairs), handheldId);
}

std::optional<qint64> SyncState::desktopVisitID(qint64 handheldId) const {
    return desktopIdOf(m_visitPairs.over(VisitIDPairs), handheldId);
}

StateMark SyncState::mark() const {
    // Values are matched to StateMark's fields by position and share one type, so a swapped pair
    // would still compile.
    return {PatientIDPairs.size(), VisitIDPairs.size(),     ChargedPatientIDs.size(),
            ChargesSeen.size(),    InsertedVisitIDs.size(), ChargedProcedures.size(),
            InsertedPatientTypes.size()};
}

void SyncState::rollBackTo(const StateMark& mark) {
    // The minimum lets a table only shrink: with a mark of 5, 7 rows become 5, while 3 stay 3 and
    // gain no zeroed rows.
    PatientIDPairs.resize(std::min(PatientIDPairs.size(), mark.patientPairs));
    VisitIDPairs.resize(std::min(VisitIDPairs.size(), mark.visitPairs));
    ChargedPatientIDs.resize(std::min(ChargedPatientIDs.size(), mark.chargedPatients));
    ChargesSeen.resize(std::min(ChargesSeen.size(), mark.chargesSeen));
    InsertedVisitIDs.resize(std::min(InsertedVisitIDs.size(), mark.insertedVisits));
    ChargedProcedures.resize(std::min(ChargedProcedures.size(), mark.chargedProcedures));
    InsertedPatientTypes.resize(std::min(InsertedPatientTypes.size(), mark.insertedPatientTypes));
}

std::optional<qint64> SyncState::typeOfInsertedPatient(qint64 patientId) const {
    return desktopIdOf(m_insertedPatientTypes.over(InsertedPatientTypes), patientId);
}

bool SyncState::procedureIsNewToVisit(const ChargedProcedure& procedure) const {
    // False here means the database must be asked, as a visit not inserted by this pass may
    // already hold charges.
    if (!m_insertedVisits.over(InsertedVisitIDs).contains(procedure.VisitID))
        return false;
    const QList<ChargedProcedure> charged = m_proceduresOfVisit.over(ChargedProcedures).value(procedure.VisitID);
    // An inserted visit with no charges yet gives an empty list, for which this is true.
    return std::none_of(charged.begin(), charged.end(), [&](const ChargedProcedure& earlier) {
        return earlier.CptID == procedure.CptID && earlier.ModifierID == procedure.ModifierID &&
               earlier.Day == procedure.Day;
    });
}

void SyncState::addChargedPatient(qint64 patientId) {
    if (std::find(ChargedPatientIDs.begin(), ChargedPatientIDs.end(), patientId) == ChargedPatientIDs.end())
        ChargedPatientIDs.push_back(patientId);
}

// The pointer refers into PatientLinks, so growing that vector can invalidate it.
PatientLink* SyncState::linkOfPatient(qint64 patientId) {
    const auto found =
        std::find_if(PatientLinks.begin(), PatientLinks.end(),
                     [patientId](const PatientLink& link) { return link.PatientID == patientId; });
    return found == PatientLinks.end() ? nullptr : &*found;
}

PatientLink* SyncState::linkOfVisit(qint64 visitId) {
    const auto found = std::find_if(PatientLinks.begin(), PatientLinks.end(),
                                    [visitId](const PatientLink& link) { return link.VisitID == visitId; });
    return found == PatientLinks.end() ? nullptr : &*found;
}

bool SyncState::chargeSeen(qint64 chargeId) const {
    return m_charges.over(ChargesSeen).contains(chargeId);
}

qint32 SyncState::chargesSeenForVisit(qint64 visitId) const {
    // Counts rows, so a charge recorded twice counts twice.
    return m_chargesOfVisit.over(ChargesSeen).value(visitId, 0);
}

bool SyncState::isCheckedPatient(qint64 patientId) const {
    return std::any_of(CheckedPatients.begin(), CheckedPatients.end(),
                       [patientId](const CheckedPatient& checked) { return checked.PatientID == patientId; });
}

qint64 SyncState::firstVisitRecID(qint64 patientId) const {
    const auto found =
        std::find_if(VisitRecIDs.begin(), VisitRecIDs.end(),
                     [patientId](const VisitRecord& visit) { return visit.PatientID == patientId; });
    return found == VisitRecIDs.end() ? 0 : found->VisitRecID;
}

} // namespace brevoro::conduit
