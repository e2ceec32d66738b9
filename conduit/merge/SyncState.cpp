#include "conduit/merge/SyncState.h"

#include <algorithm>

namespace brevoro::conduit {

namespace {
std::optional<qint64> desktopIdOf(const std::vector<IDPair>& pairs, qint64 handheldId) {
    const auto found = std::find_if(pairs.begin(), pairs.end(), [handheldId](const IDPair& pair) {
        return pair.HandheldID == handheldId;
    });
    if (found == pairs.end())
        return std::nullopt;
    return found->DesktopID;
}
} // namespace

std::optional<qint64> SyncState::desktopPatientID(qint64 handheldId) const {
    return desktopIdOf(PatientIDPairs, handheldId);
}

std::optional<qint64> SyncState::desktopVisitID(qint64 handheldId) const {
    return desktopIdOf(VisitIDPairs, handheldId);
}

StateMark SyncState::mark() const {
    return {PatientIDPairs.size(), VisitIDPairs.size(), ChargedPatientIDs.size(), ChargesSeen.size()};
}

void SyncState::rollBackTo(const StateMark& mark) {
    PatientIDPairs.resize(std::min(PatientIDPairs.size(), mark.patientPairs));
    VisitIDPairs.resize(std::min(VisitIDPairs.size(), mark.visitPairs));
    ChargedPatientIDs.resize(std::min(ChargedPatientIDs.size(), mark.chargedPatients));
    ChargesSeen.resize(std::min(ChargesSeen.size(), mark.chargesSeen));
}

void SyncState::addChargedPatient(qint64 patientId) {
    if (std::find(ChargedPatientIDs.begin(), ChargedPatientIDs.end(), patientId) == ChargedPatientIDs.end())
        ChargedPatientIDs.push_back(patientId);
}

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
    return std::any_of(ChargesSeen.begin(), ChargesSeen.end(),
                       [chargeId](const ChargeSeen& seen) { return seen.ChargeID == chargeId; });
}

qint32 SyncState::chargesSeenForVisit(qint64 visitId) const {
    return qint32(std::count_if(ChargesSeen.begin(), ChargesSeen.end(),
                                [visitId](const ChargeSeen& seen) { return seen.VisitID == visitId; }));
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
