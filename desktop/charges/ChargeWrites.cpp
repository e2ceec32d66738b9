/*
 * Writes charges through the named commands of the deBrevoroPC it is given. Insert and update each
 * claim the visit and write inside one transaction, and they tell the caller through an empty
 * result or an UpdateOutcome when nothing was written. Delete is a single command with no result.
 */
#include "desktop/charges/ChargeWrites.h"

#include "common/DateText.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/deBrevoroPC.h"

namespace brevoro::charges {

namespace {
constexpr int kRecordStatusEntered = 1;

// Inside a write's transaction: whether the visit still exists, held until the transaction ends.
bool claimVisit(deBrevoroPC& de, qint64 visitId) {
    return de.execute(cmd::ClaimVisit, {visitId}) != 0;
}
} // namespace

std::optional<qint64> insertCharge(deBrevoroPC& de, qint64 visitId, const ChargeValues& values,
                                   const QDateTime& now) {
    std::optional<qint64> added;
    de.BrevoroConnPC().runTransaction([&] {
        // Cleared inside the body, so a run that finds the visit gone can't return an identifier
        // from an earlier run.
        added.reset();
        if (!claimVisit(de, visitId))
            return;
        de.execute(cmd::InsertCharge,
                   {visitId, values.cptId, values.modifierId, values.icdIds[0], values.icdIds[1],
                    values.icdIds[2], values.icdIds[3], values.chargingPhysician, values.procedureDate, now,
                    kRecordStatusEntered, QString(), QString()});
        // Read before the transaction ends, directly after the insert whose identifier it is.
        added = de.BrevoroConnPC().lastInsertId();
    });
    return added;
}

UpdateOutcome updateCharge(deBrevoroPC& de, qint64 chargeId, qint64 visitId, const ChargeValues& values,
                           const QDateTime& now) {
    UpdateOutcome outcome = UpdateOutcome::VisitGone;
    de.BrevoroConnPC().runTransaction([&] {
        outcome = UpdateOutcome::VisitGone;
        if (!claimVisit(de, visitId))
            return;
        // The values go in by position, numbers and dates as text, with the charge's identifier
        // last, after the time stamp.
        const int written = de.execute(
            cmd::UpdateCharge,
            {QString::number(visitId), QString::number(values.cptId), QString::number(values.modifierId),
             QString::number(values.icdIds[0]), QString::number(values.icdIds[1]),
             QString::number(values.icdIds[2]), QString::number(values.icdIds[3]),
             datetext::shortDate(values.procedureDate), values.chargingPhysician, QString(), QString(),
             datetext::shortDateTime(now), QString::number(chargeId)});
        // The visit was claimed just above, so zero here means that the charge itself is gone.
        outcome = written != 0 ? UpdateOutcome::Written : UpdateOutcome::ChargeGone;
    });
    return outcome;
}

// No visit is claimed: removing a charge can't leave one under a deleted visit.
void deleteCharge(deBrevoroPC& de, qint64 chargeId) {
    de.execute(cmd::DeleteCharge, {chargeId});
}

} // namespace brevoro::charges
