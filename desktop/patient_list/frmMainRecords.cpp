/*
 * Carries out the record commands of the main window: viewing, adding, activating, deleting and
 * marking records for the handheld. Most handlers take the active or clicked grid row, turn it
 * into a patient key and an optional visit key, and pass these to the details form, recordcommands
 * or HandheldFlag. The two status fields are set before the details form is shown, because they
 * are handed to it. Commands that may change which records exist reload the list with
 * MainRefreshData and then MainRebindData; the toggles keep the list and reapply row visibility
 * between saving and restoring the grid's view state.
 */
#include "desktop/patient_list/frmMain.h"

#include "common/Error.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/core/PrefsRow.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmSynchVisitNotice.h"
#include "desktop/details/frmDetails.h"
#include "desktop/patient_list/HandheldFlag.h"
#include "desktop/patient_list/RecordCommands.h"

namespace brevoro {

namespace {
using RowKind = PatientVisitGridModel::RowKind;

// The handlers here test a row with this before they read its patient or visit key.
bool isRecordRow(const PatientVisitGridModel& model, const QModelIndex& index) {
    const RowKind kind = model.rowKind(index);
    return kind == RowKind::Patient || kind == RowKind::Visit;
}
} // namespace

void frmMain::cmdView_Click() {
    CheckTopForm();
    m_lngPatientStatus = 2;
    m_lngVisitStatus = 6;
    ViewDetails();
}

// Shows the form for the active row and reads RefreshNeeded once ShowForm has returned, while the
// form is still in its slot. If the active row is no record, no form is opened.
void frmMain::ViewDetails() {
    try {
        CheckTopForm();
        const QModelIndex active = m_grid->activeRow();
        if (isRecordRow(m_grid->gridModel(), active)) {
            const qint64 patientId = currentPatientId();
            // A row without a visit id passes 0, so the form is told that only the patient was
            // picked.
            const qint64 visitId = m_grid->gridModel().visitIdAt(active).value_or(0);
            m_lngPatientStatus = 2;
            m_lngVisitStatus = 6;
            frmDetails& details = FormSlot<frmDetails>::get();
            details.ShowForm(this, m_intRole, patientId, visitId, m_lngPatientStatus, m_lngVisitStatus);
            if (details.RefreshNeeded) {
                MainRefreshData();
                MainRebindData();
            }
        }
    } catch (BrevoroError& e) {
        // The error is wrapped with the method name, the lead sentence and the connection's own
        // error list before its description is shown.
        wrapForMethod(e, QStringLiteral("ViewDetails"),
                      QStringLiteral("An unexpected error occurred while viewing the Details form:"),
                      deBrevoroPC::instance().BrevoroConnPC().errors(), {errnum::kDetailsShow});
        msgBox(e.description(), PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
    // Placed after the catch block so that the slot is also emptied when a BrevoroError was
    // reported.
    FormSlot<frmDetails>::release();
}

void frmMain::cmdAddPatient_Click() {
    handle([&] {
        CheckTopForm();
        m_lngPatientStatus = 0;
        m_lngVisitStatus = 7;
        // Both keys are 0, since neither the patient nor the visit exists yet.
        FormSlot<frmDetails>::get().ShowForm(this, m_intRole, 0, 0, m_lngPatientStatus, m_lngVisitStatus);
    });
}

void frmMain::mnuShortCutAddPatient_Click() {
    handle([&] {
        CheckTopForm();
        m_lngPatientStatus = 0;
        m_lngVisitStatus = 7;
        // The reference is kept so that RefreshNeeded can be read from the same form after
        // ShowForm returns.
        frmDetails& details = FormSlot<frmDetails>::get();
        details.ShowForm(this, m_intRole, 0, 0, m_lngPatientStatus, m_lngVisitStatus);
        if (details.RefreshNeeded) {
            MainRefreshData();
            MainRebindData();
        }
    });
}

void frmMain::cmdAddVisit_Click() {
    handle([&] {
        CheckTopForm();
        m_lngPatientStatus = 3;
        m_lngVisitStatus = 4;
        // holdsPatientList has to be asked first: the || then stops before patientList() is
        // dereferenced when there is no list.
        if (!holdsPatientList() || patientList()->patientCount() == 0)
            return;
        const qint64 patientId = currentPatientId();
        // An inactive patient gets no new visit; the user is told why and the details form is not
        // opened.
        if (!recordcommands::isPatientActive(deBrevoroPC::instance(), patientId)) {
            msgBox(recordcommands::kInactivePatientText, PromptButtons::Ok, PromptIcon::Information,
                   QStringLiteral("Inactive Record"), this);
            return;
        }
        // The real patient key with visit key 0 means a new visit under an existing patient.
        FormSlot<frmDetails>::get().ShowForm(this, m_intRole, patientId, 0, m_lngPatientStatus,
                                             m_lngVisitStatus);
    });
}

void frmMain::cmdActivate_Click() {
    handle([&] {
        const QModelIndex active = m_grid->activeRow();
        if (!holdsPatientList() || patientList()->patientCount() == 0 ||
            !isRecordRow(m_grid->gridModel(), active))
            return;
        // Saved before the toggle, because applyRowVisibility can change which rows show; the
        // restore must follow it.
        const PatientVisitGrid::ViewState state = m_grid->saveViewState();
        // The list is passed along with the keys, so no reload follows. The result tells whether
        // the record is now inactive and sets the button's picture.
        const bool nowInactive = recordcommands::toggleActive(deBrevoroPC::instance(), *patientList(),
                                                              m_grid->gridModel().patientIdAt(active),
                                                              m_grid->gridModel().visitIdAt(active));
        showActivatePicture(nowInactive);
        m_grid->applyRowVisibility();
        m_grid->restoreViewState(state);
    });
}

void frmMain::mnuDeleteRecord_Click() {
    handle([&] {
        if (!holdsPatientList() || patientList()->patientCount() == 0)
            return;
        // Nothing to act on is said before the question, never after an OK that then does nothing.
        const QModelIndex active = m_grid->activeRow();
        if (!isRecordRow(m_grid->gridModel(), active)) {
            msgBox(recordcommands::kNoRecordToDeleteText, PromptButtons::Ok, PromptIcon::Information,
                   recordcommands::kNoRecordTitle, this);
            return;
        }
        // The record the user was asked about, by its key: a HotSync may read the list again meanwhile.
        const qint64 patientId = m_grid->gridModel().patientIdAt(active);
        const std::optional<qint64> visitId = m_grid->gridModel().visitIdAt(active);
        if (msgBox(recordcommands::kDeleteWarning, PromptButtons::OkCancel, PromptIcon::Exclamation,
                   kProgramTitle, this) != PromptAnswer::Ok)
            return;
        deBrevoroPC& de = deBrevoroPC::instance();
        // The presence of a visit id decides how much is deleted: with one, just that visit;
        // without one, the patient.
        if (visitId)
            recordcommands::deleteVisit(de, *visitId);
        else
            recordcommands::deletePatient(de, patientId);
        // The delete calls are not given the patient list, so it is read again here before the
        // grid is bound to it.
        MainRefreshData();
        MainRebindData();
    });
}

// Shows the notice unless the SynchSuppress preference is set. If the preferences cannot be
// opened, it shows nothing.
void frmMain::offerVisitNotice() {
    deBrevoroPC& de = deBrevoroPC::instance();
    ResultSet& prefs = de.rs(cmd::Prefs);
    // The result set may still be open from earlier use, so the command is run only when it is
    // closed. prefs is taken before the run and read after it, which relies on run filling that
    // same object.
    if (!prefs.isOpen())
        de.run(cmd::Prefs);
    if (prefs.isOpen() && !prefsrow::flag(prefs, prefsrow::Flag::SynchSuppress))
        FormSlot<frmSynchVisitNotice>::get().ShowForm(this);
}

void frmMain::cmdToPalm_Click() {
    handle([&] {
        const QModelIndex active = m_grid->activeRow();
        if (!holdsPatientList() || patientList()->patientCount() == 0 ||
            !isRecordRow(m_grid->gridModel(), active))
            return;
        const PatientVisitGrid::ViewState state = m_grid->saveViewState();
        const qint64 patientId = m_grid->gridModel().patientIdAt(active);
        HandheldFlag flag(deBrevoroPC::instance().BrevoroConnPC(), *patientList());
        const HandheldFlag::Outcome outcome =
            flag.toggleByButton(patientId, m_grid->gridModel().visitIdAt(active));
        // The button passes true and so refreshes the rows whatever the outcome; gridClick does so
        // only when the outcome reports a change.
        finishFlagToggle(outcome, patientId, state, true);
    });
}

void frmMain::gridClick(const QModelIndex& index) {
    handle([&] {
        // Runs for each click, even one that hits no record row and ends just below.
        m_grid->selectActiveRow();
        const PatientVisitGridModel& model = m_grid->gridModel();
        if (!index.isValid() || !isRecordRow(model, index))
            return;
        const PatientVisitGrid::ViewState state = m_grid->saveViewState();
        const qint64 patientId = model.patientIdAt(index);
        HandheldFlag flag(deBrevoroPC::instance().BrevoroConnPC(), *patientList());
        // The keys come from the clicked index, not from the active row. The column key goes with
        // them, as a click can land in any column.
        const HandheldFlag::Outcome outcome =
            flag.toggleByClick(patientId, model.visitIdAt(index), model.columnKeyAt(index));
        finishFlagToggle(outcome, patientId, state, outcome.changed);
    });
}

// Applies the outcome in a fixed order. The expansion follows the restored view state so that the
// restore cannot undo it, and the row is selected last, after the message and the notice have had
// their turn.
void frmMain::finishFlagToggle(const HandheldFlag::Outcome& outcome, qint64 patientId,
                               const PatientVisitGrid::ViewState& state, bool refreshRows) {
    if (outcome.message != HandheldFlag::Message::None)
        msgBox(HandheldFlag::messageText(outcome.message), PromptButtons::Ok, PromptIcon::Information,
               QStringLiteral("Inactive Record"), this);
    if (refreshRows) {
        m_grid->applyRowVisibility();
        m_grid->restoreViewState(state);
    }
    if (outcome.expandPatient)
        m_grid->expandPatient(patientId);
    if (outcome.offerVisitNotice)
        offerVisitNotice();
    if (outcome.selectRow)
        m_grid->selectActiveRow();
}

} // namespace brevoro
