// The details window's visit commands: add, edit and save under the date rule, cancel, delete, the
// inactive check box, the date pickers and the checks when a date field is left.
#include "desktop/details/frmDetails.h"

#include "common/ColumnNames.h"
#include "common/DateText.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/details/DetailsRules.h"
#include "patient_list/RecordCommands.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace brevoro {

using namespace details;

namespace {
// Meant for a refused rule: each caller leaves on DateRule::Accepted before coming here.
void showDateRule(DateRule rule, QWidget* parent) {
    const DateRuleMessage message = dateRuleMessage(rule);
    msgBox(message.text, PromptButtons::Ok, PromptIcon::Exclamation, message.title, parent);
}
} // namespace

void frmDetails::cmdAddVisit_Click() {
    // Checked before anything is cleared or any mode changes, so a refusal leaves the window as it
    // was.
    if (m_chkPatient_Inactive_BT->isChecked()) {
        msgBox(kPatientInactiveAddVisit, PromptButtons::Ok, PromptIcon::Information, kRecordInactiveTitle,
               this);
        return;
    }
    RefreshNeeded = true;
    ClearVisitFields();
    // typedVisit hands the held file to a visit being added, so one left from earlier must go
    // before the add begins.
    m_strPendingFilePath.clear();
    setPatientMode(patientmode::VisitInProgress);
    setVisitMode(visitmode::Adding);
    showAttachment(false);
    // Comes after both modes, so these states override whatever the mode rows gave the same
    // buttons.
    for (const char* name : {"cmdAddPatient", "cmdSavePatient", "cmdDeletePatient", "cmdCancelPatient"})
        button(name)->setEnabled(false);
    m_adodcPatientList->setCaption(QString());
    m_adodcVisitList->setCaption(QString());
    m_ssoledbcboLocation_NV->setFocus();
}

void frmDetails::cmdSaveVisit_Click() {
    // The caption carries the state: the mode rows set it through applyRow, and the same button
    // starts an edit under one caption and saves under the other.
    if (button("cmdSaveVisit")->text() == kSaveVisitCaption)
        saveVisit();
    else
        editVisit();
}

void frmDetails::editVisit() {
    RefreshNeeded = true;
    pRebinding = true;
    // The patient is tested first, so when both patient and visit are inactive only the patient's
    // message appears. Either refusal leaves the modes unchanged.
    if (m_chkPatient_Inactive_BT->isChecked()) {
        msgBox(kPatientInactiveEditVisit, PromptButtons::Ok, PromptIcon::Information, kRecordInactiveTitle,
               this);
    } else if (m_chkVisit_Inactive_BT->isChecked()) {
        msgBox(kVisitInactiveEdit, PromptButtons::Ok, PromptIcon::Information, kRecordInactiveTitle, this);
    } else {
        setPatientMode(patientmode::VisitInProgress);
        setVisitMode(visitmode::Editing);
        beginEdit();
        RefreshMainWindow();
        button("cmdSaveVisit")->setDefault(true);
        m_ssoledbcboLocation_NV->setFocus();
    }
    pRebinding = false;
}

// Gathers the visit from the controls as they stand, for both insert and update. Location, visit
// type and the two physicians are taken as the combos' text, not as identifiers; for a picked
// physician physicianPicked has already replaced the identifier with the display name.
VisitFields frmDetails::typedVisit() const {
    VisitFields f;
    f.admission = realDate(m_pvDOA->date());
    f.discharge = realDate(m_pvDischargeDate->date());
    f.patientId = m_records->patientId();
    f.location = m_ssoledbcboLocation_NV->Text();
    f.room = m_txtRoom_Number_NV->text();
    f.notes = m_txtNotes_NT->toPlainText();
    f.medication = m_txtMedication_NT->toPlainText();
    f.visitType = m_ssoledbcboVisit_Type_NV->Text();
    f.referring = m_SSOleDBComboReferingPhysician->Text();
    f.assisting = m_SSOleDBComboAssisting->Text();
    f.complaint = m_txtChief_Complaint_NT->toPlainText();
    f.inactive = m_chkVisit_Inactive_BT->isChecked();
    // Only a visit being added takes the held file; an edited visit keeps its own attachment.
    if (m_intVisitMode == visitmode::Adding)
        f.filePath = m_strPendingFilePath;
    return f;
}

// The checks run in a fixed order, and nothing is written until they have passed: unreadable
// dates, stored changes, the date rule, then the question about overtaken fields. If both dates
// are unreadable, only the admission is reported, as the second test is not reached.
void frmDetails::saveVisit() {
    RefreshNeeded = true;
    // A date typed as no date is refused with the text left in its box, never dropped.
    if (m_pvDOA->refusedAtSave(this, kVisitSaveTitle) || m_pvDischargeDate->refusedAtSave(this, kVisitSaveTitle))
        return;
    pRebinding = true;
    // What another PC or a HotSync stored meanwhile: taken where the user typed nothing, asked about where
    // both did.
    const std::optional<QStringList> overtaken =
        m_intVisitMode == visitmode::Editing ? takeStoredChanges() : QStringList();
    // No value means the visit being edited is gone, while an empty list means nothing was
    // overtaken. An add starts with an empty list, so it does not end here.
    if (!overtaken) {
        tellDeletedElsewhere(kVisitDeletedElsewhere, kVisitSaveTitle);
        return;
    }
    // Checked after the stored changes are taken, because these can alter a date the user left
    // alone; the rule must hold for the pair about to be written.
    const DateRule rule = checkDischarge(m_pvDOA->date(), m_pvDischargeDate->date());
    if (rule != DateRule::Accepted) {
        // Nothing is written and both dates stay as typed.
        showDateRule(rule, this);
        pRebinding = false;
        return;
    }
    // Asked last, so that the user is not questioned about a save the date rule would refuse
    // anyway.
    if (!saveOverStoredChanges(*overtaken, QStringLiteral("visit"), kVisitSaveTitle)) {
        pRebinding = false;
        return;
    }
    deBrevoroPC& de = deBrevoroPC::instance();
    // Read after the stored changes are merged and before RefreshData reloads the window; the
    // reload below still uses the patient from this copy.
    const VisitFields fields = typedVisit();
    const QDateTime now = QDateTime::currentDateTime();
    // For an edit this is the visit to update. For an add it is replaced by the new identifier, so
    // that the reload selects the visit just inserted.
    qint64 visitId = m_records->visitId();
    if (m_intVisitMode == visitmode::Adding) {
        const std::optional<qint64> added = detailsstore::insertVisit(de, fields, now);
        if (!added) {
            tellDeletedElsewhere(kPatientDeletedWhileAddingVisit, kVisitSaveTitle);
            return;
        }
        visitId = *added;
    } else if (!detailsstore::updateVisit(de, visitId, fields, now)) {
        tellDeletedElsewhere(kVisitDeletedElsewhere, kVisitSaveTitle);
        return;
    }
    m_chkVisit_Inactive_BT->setEnabled(true);
    RefreshData(fields.patientId, visitId);
    // Raised again after the reload, so that the check box handlers stay quiet during the mode
    // changes whatever state RefreshData left the flag in.
    pRebinding = true;
    // Enabled before the modes are applied, so the mode rows can still switch these buttons off.
    for (const char* name : {"cmdAddPatient", "cmdSavePatient", "cmdDeletePatient"})
        button(name)->setEnabled(true);
    button("cmdCancelPatient")->setEnabled(false);
    // Both modes are stored before either is applied, so code run by SetPatientMode does not meet
    // a new patient mode beside an old visit mode.
    m_intPatientMode = patientmode::Browsing;
    m_intVisitMode = visitmode::Browsing;
    SetPatientMode(m_intPatientMode);
    SetVisitMode(m_intVisitMode);
    followAttachment();
    // The file now belongs to the saved visit; clearing it keeps the next add from taking it as
    // well.
    m_strPendingFilePath.clear();
    button("cmdAddPatient")->setDefault(true);
    button("cmdAddPatient")->setFocus();
    RefreshMainWindow();
    pRebinding = false;
    // Left to the end, when both modes are back to browsing and pRebinding is down.
    applyPendingSyncRefresh();
}

void frmDetails::cmdCancelVisit_Click() {
    // A file held for a visit being added goes with the add; it must not reach the next visit saved.
    m_strPendingFilePath.clear();
    // Both identifiers are read before RefreshData, which reloads the records they come from.
    // After a cancelled add they lead back to the visit that was current before it.
    const qint64 patientId = m_records->patientId();
    const qint64 visitId = m_records->visitId();
    RefreshData(patientId, visitId);
    // Read again first: another PC may have deleted the visit, or its patient, meanwhile.
    if (!m_records->hasPatient()) {
        m_intPatientMode = patientmode::NoPatient;
        m_intVisitMode = visitmode::NoPatient;
        SetPatientMode(m_intPatientMode);
        SetVisitMode(m_intVisitMode);
        applyPendingSyncRefresh();
        return;
    }
    m_intVisitMode = m_records->hasVisit() ? visitmode::Browsing : visitmode::NoVisit;
    m_adodcVisitList->setEnabled(true);
    if (m_records->hasVisit())
        followAttachment();
    m_intPatientMode = patientmode::Browsing;
    SetPatientMode(m_intPatientMode);
    SetVisitMode(m_intVisitMode);
    // Here the buttons follow the modes, unlike in saveVisit, so these states override the mode
    // rows.
    for (const char* name : {"cmdAddPatient", "cmdSavePatient", "cmdDeletePatient"})
        button(name)->setEnabled(true);
    button("cmdCancelPatient")->setEnabled(false);
    applyPendingSyncRefresh();
}

void frmDetails::cmdDeleteVisit_Click() {
    RefreshNeeded = true;
    pRebinding = true;
    if (msgBox(kDeleteVisitQuestion, PromptButtons::OkCancel, PromptIcon::Exclamation, kDeleteVisitTitle,
               this) != PromptAnswer::Ok) {
        pRebinding = false;
        return;
    }
    // Position and patient are noted before the delete, while the records still hold the visit.
    const int position = m_records->visitPosition();
    const qint64 patientId = m_records->patientId();
    // Its charges, then the visit: all or nothing.
    recordcommands::deleteVisit(deBrevoroPC::instance(), m_records->visitId());
    // The deleted visit can no longer be selected by its identifier, so 0 is passed and the old
    // position is used instead. With three visits in an unchanged order, deleting the second shows
    // what was the third.
    RefreshData(patientId, 0);
    m_records->setVisitPosition(position);
    showVisitRow();
    RefreshMainWindow();
    pRebinding = false;
    m_intPatientMode = patientmode::Browsing;
    m_intVisitMode = m_records->hasVisit() ? visitmode::Browsing : visitmode::NoVisit;
    SetPatientMode(m_intPatientMode);
    if (m_records->hasVisit())
        followAttachment();
    SetVisitMode(m_intVisitMode);
}

void frmDetails::chkVisit_Inactive_BT_Click() {
    // pRebinding marks changes made by the code itself. It is raised just below, so putting the
    // tick back in this handler does not start it again.
    if (pRebinding || !m_records->hasVisit())
        return;
    pRebinding = true;
    RefreshNeeded = true;
    // Taken from the records, not from the box, which already shows the state after the click.
    const bool storedInactive = m_records->visitValue(col::Inactive_BT).toLongLong() != 0;
    if (m_intVisitMode == visitmode::Adding || m_intVisitMode == visitmode::Editing) {
        // The box's state is what the save of the visit writes.
    } else if (m_chkPatient_Inactive_BT->isChecked()) {
        // Put back before the message opens, so the box shows the stored state while the user
        // reads it.
        m_chkVisit_Inactive_BT->setChecked(storedInactive);
        msgBox(kPatientInactiveEdit, PromptButtons::Ok, PromptIcon::Information, kRecordInactiveTitle, this);
    } else {
        // Passing the visit's identifier directs the change at that visit; the patient's handler
        // passes none. The resync afterwards lets the next click compare with the value now
        // stored.
        recordcommands::toggleActive(deBrevoroPC::instance(), m_records->tree(), m_records->patientId(),
                                     m_records->visitId());
        m_records->resync();
    }
    RefreshMainWindow();
    pRebinding = false;
}

void frmDetails::cmdDOA_Click() {
    if (const std::optional<QString> picked = pickDate(m_pvDOA->Text()))
        m_pvDOA->setText(*picked);
    // Runs even when the calendar was cancelled, so a date typed earlier is checked then too.
    checkAdmissionField();
}

void frmDetails::cmdDischargeDate_Click() {
    if (const std::optional<QString> picked = pickDate(m_pvDischargeDate->Text()))
        m_pvDischargeDate->setText(*picked);
    // False asks for the full check whether or not the field is visible.
    checkDischargeField(false);
}

void frmDetails::pvDOA_LostFocus() {
    // Hiding a focused field also takes its focus away, as when a mode hides the edit controls; no
    // message should follow from that.
    if (m_pvDOA->isVisible())
        checkAdmissionField();
}

// One unreadable box is enough to put off both field checks, since each rule compares the two
// dates as a pair.
bool frmDetails::datesNotReadable() const {
    return m_pvDOA->content() == DateEdit::Content::NotADate ||
           m_pvDischargeDate->content() == DateEdit::Content::NotADate;
}

void frmDetails::pvDischargeDate_LostFocus() {
    checkDischargeField(true);
}

void frmDetails::checkAdmissionField() {
    // A box holding a text that is no date keeps it for the user to mend; the save refuses it.
    if (datesNotReadable())
        return;
    const DateRule rule = checkAdmission(m_pvDOA->date(), m_pvDischargeDate->date());
    if (rule == DateRule::Accepted)
        return;
    showDateRule(rule, this);
    // Only the admission is emptied and the discharge stays. The save differs: on a refusal it
    // keeps both dates as typed.
    m_pvDOA->setText(QString());
}

void frmDetails::checkDischargeField(bool onlyWhenVisible) {
    if (datesNotReadable())
        return;
    // The same rule the save applies. With admission 5 May and discharge 3 May, leaving a hidden
    // field ends quietly below, whereas the date picker's call shows the message and empties the
    // discharge, keeping the admission. Other refusals are shown even for a hidden field.
    const DateRule rule = checkDischarge(m_pvDOA->date(), m_pvDischargeDate->date());
    if (rule == DateRule::Accepted)
        return;
    // Leaving the field checks a discharge before the admission only while the field is shown.
    if (rule == DateRule::DischargeBeforeAdmission && onlyWhenVisible && !m_pvDischargeDate->isVisible())
        return;
    showDateRule(rule, this);
    m_pvDischargeDate->setText(QString());
}

} // namespace brevoro
