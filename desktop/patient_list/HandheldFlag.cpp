/*
 * Toggles the handheld flag of a patient or visit, from a button or from a click in the grid. Both
 * paths first turn away rows that may not change, then read the old flag, write the new state
 * through the tree inside one writeAtomically call, and return an Outcome telling the caller what
 * to show, expand or select. They differ in their messages, in row selection and in whether
 * flagging a visit also reactivates its patient.
 */
#include "desktop/patient_list/HandheldFlag.h"

#include "common/ColumnNames.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/patient_list/RowAppearance.h"
#include "desktop/patient_list/TreeWrites.h"

namespace brevoro {

namespace {
const QString kFlag = col::Add_To_Palm_BT;
const QString kInactive = col::Inactive_BT;
const QString kType = col::Patient_Type_ID;
} // namespace

HandheldFlag::HandheldFlag(DbConnection& connection, PatientVisitTree& tree)
    : m_connection(connection), m_tree(tree) {}

QString HandheldFlag::messageText(Message message) {
    switch (message) {
    case Message::InactiveToPalm:
        return QStringLiteral("Record is marked as Inactive.  Mark record as Active to add to palm.");
    case Message::InactiveToHandheld:
        return QStringLiteral("Record is marked as Inactive.  Mark record as Active to add to handheld.");
    case Message::None:
        break;
    }
    return {};
}

bool HandheldFlag::isOmbrixPatient(qint64 patientId) const {
    const QVariant type = m_tree.patientValueById(patientId, kType);
    // A Null type counts as not type 1, so such a patient can still be toggled.
    return !type.isNull() && type.toLongLong() == 1;
}

// Both callers check that the patient has a row in the tree and call this inside writeAtomically,
// so the clearing and the flag change that goes with it form one unit.
void HandheldFlag::unflagAllVisits(qint64 patientId) {
    const int row = m_tree.patientRow(patientId);
    for (int v = 0; v < m_tree.visitCount(row); ++v)
        m_tree.setVisitValue(m_tree.visitId(row, v), kFlag, false);
}

HandheldFlag::Outcome HandheldFlag::toggleByButton(qint64 patientId, std::optional<qint64> visitId) {
    Outcome outcome;
    if (m_tree.patientRow(patientId) < 0 || isOmbrixPatient(patientId))
        return outcome;
    outcome.selectRow = true;
    // Only the toggled row's own activity is tested: an active visit of an inactive patient
    // passes, and flagging it reactivates the patient below.
    const QVariant inactive =
        visitId ? m_tree.visitValueById(*visitId, kInactive) : m_tree.patientValueById(patientId, kInactive);
    if (isTrue(inactive)) {
        outcome.message = Message::InactiveToPalm;
        return outcome;
    }
    // Read before the write, because unflagAllVisits also clears this visit and the old state
    // would be lost.
    const bool old =
        isTrue(visitId ? m_tree.visitValueById(*visitId, kFlag) : m_tree.patientValueById(patientId, kFlag));
    const bool hasVisits = m_tree.visitCount(m_tree.patientRow(patientId)) > 0;
    writeAtomically(m_connection, m_tree, [&] {
        if (visitId) {
            // Clearing all visits first keeps at most one flagged. With visit 5 flagged, toggling
            // 8 clears both and then sets 8; toggling 5 clears it and leaves it clear, with the
            // patient's own flag untouched.
            unflagAllVisits(patientId);
            m_tree.setVisitValue(*visitId, kFlag, !old);
            if (!old) {
                // Flagging a visit brings its patient back and sends it along.
                m_tree.setPatientValue(patientId, kInactive, false);
                m_tree.setPatientValue(patientId, kFlag, true);
            }
        } else {
            m_tree.setPatientValue(patientId, kFlag, !old);
            // An unflagged patient may not keep a flagged visit, so the visits are cleared along
            // with it.
            if (old)
                unflagAllVisits(patientId);
        }
    });
    outcome.changed = true;
    if (!visitId && !old && hasVisits) {
        outcome.expandPatient = true;
        outcome.offerVisitNotice = true;
    }
    return outcome;
}

HandheldFlag::Outcome HandheldFlag::toggleByClick(qint64 patientId, std::optional<qint64> visitId,
                                                  const QString& columnKey) {
    Outcome outcome;
    outcome.selectRow = true;
    if (columnKey.isEmpty() || m_tree.patientRow(patientId) < 0)
        return outcome;
    const bool flagColumn = columnKey.compare(kFlag, Qt::CaseInsensitive) == 0;
    const bool ombrix = isOmbrixPatient(patientId);
    if (!visitId) {
        // Unlike the button, a click on an inactive patient's flag gives no message; the row is
        // just selected.
        if (ombrix || !flagColumn || isTrue(m_tree.patientValueById(patientId, kInactive)))
            return outcome;
        const bool old = isTrue(m_tree.patientValueById(patientId, kFlag));
        const bool hasVisits = m_tree.visitCount(m_tree.patientRow(patientId)) > 0;
        writeAtomically(m_connection, m_tree, [&] {
            m_tree.setPatientValue(patientId, kFlag, !old);
            if (old)
                unflagAllVisits(patientId);
        });
        outcome.changed = true;
        outcome.expandPatient = outcome.offerVisitNotice = !old && hasVisits;
        return outcome;
    }
    // A visit row is not selected again after its toggle, only after the inactive message.
    outcome.selectRow = false;
    if (ombrix || !flagColumn)
        return outcome;
    if (isTrue(m_tree.visitValueById(*visitId, kInactive))) {
        // Type 1 has already returned, so the message appears for type 0 only; a Null or other
        // type leaves the visit unchanged without a word.
        const QVariant type = m_tree.patientValueById(patientId, kType);
        if (!type.isNull() && type.toLongLong() == 0) {
            outcome.message = Message::InactiveToHandheld;
            outcome.selectRow = true;
        }
        return outcome;
    }
    const bool old = isTrue(m_tree.visitValueById(*visitId, kFlag));
    writeAtomically(m_connection, m_tree, [&] {
        // Same order as for the button: the old flag is already saved, all visits are cleared,
        // then this one gets the opposite of its old state.
        unflagAllVisits(patientId);
        m_tree.setVisitValue(*visitId, kFlag, !old);
        if (!old)
            m_tree.setPatientValue(patientId, kFlag, true); // its activity stays as it is
    });
    outcome.changed = true;
    return outcome;
}

} // namespace brevoro
