#include "desktop/patient_list/RecordCommands.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/RowAppearance.h"
#include "desktop/patient_list/TreeWrites.h"

namespace brevoro::recordcommands {

namespace {
const QString kFlag = col::Add_To_Palm_BT;
const QString kInactive = col::Inactive_BT;

// Closes a shared result set when the scope ends, also on an error.
class CloseOnExit {
public:
    CloseOnExit(deBrevoroPC& de, QString command) : m_de(de), m_command(std::move(command)) {}
    ~CloseOnExit() {
        if (m_de.isOpen(m_command))
            m_de.close(m_command);
    }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    deBrevoroPC& m_de;
    QString m_command;
};
} // namespace

// Each delete reads what it deletes inside its transaction, so it runs again as a whole when the
// database asks for that. A visit goes before its charges: a charge's save claims its visit's row first,
// so on a server a save under way holds the delete back until it ends, and the charges deleted after
// the visit include the one it stored; a save that comes later finds the visit gone and writes nothing.
void deleteVisit(deBrevoroPC& de, qint64 visitId) {
    de.BrevoroConnPC().runTransaction([&] {
        de.execute(cmd::DeleteVisit, {visitId});
        de.execute(cmd::DeleteCharges, {visitId});
    });
}

// A patient's delete claims the patient (a visit's save that claims it waits, and then finds it gone)
// and every visit of it (a charge's save under way on one of them is waited for), and deletes the charges
// of its visits by the visits it deletes, read by the same delete: a visit added meanwhile on another PC
// goes with its charges, or is not added at all.
void deletePatient(deBrevoroPC& de, qint64 patientId) {
    de.BrevoroConnPC().runTransaction([&] {
        de.execute(cmd::ClaimPatient, {patientId});
        de.execute(cmd::ClaimVisitsOfPatient, {patientId});
        de.execute(cmd::DeleteChargesOfPatient, {patientId});
        de.execute(cmd::DeleteVisits, {patientId});
        de.execute(cmd::DeletePatient, {patientId});
    });
}

bool isPatientActive(deBrevoroPC& de, qint64 patientId) {
    CloseOnExit closer(de, cmd::IsPatientInactive);
    if (de.isOpen(cmd::IsPatientInactive))
        de.close(cmd::IsPatientInactive);
    return de.run(cmd::IsPatientInactive, {patientId}).recordCount() > 0;
}

bool toggleActive(deBrevoroPC& de, PatientVisitTree& tree, qint64 patientId, std::optional<qint64> visitId) {
    const QVariant current =
        visitId ? tree.visitValueById(*visitId, kInactive) : tree.patientValueById(patientId, kInactive);
    const bool nowInactive = !isTrue(current);
    writeAtomically(de.BrevoroConnPC(), tree, [&] {
        if (visitId) {
            tree.setVisitValue(*visitId, kInactive, nowInactive);
            if (nowInactive)
                tree.setVisitValue(*visitId, kFlag, false);
            return;
        }
        tree.setPatientValue(patientId, kInactive, nowInactive);
        if (!nowInactive)
            return;
        tree.setPatientValue(patientId, kFlag, false);
        const int row = tree.patientRow(patientId);
        for (int v = 0; v < tree.visitCount(row); ++v) {
            const qint64 id = tree.visitId(row, v);
            tree.setVisitValue(id, kInactive, true);
            tree.setVisitValue(id, kFlag, false);
        }
    });
    return nowInactive;
}

} // namespace brevoro::recordcommands
