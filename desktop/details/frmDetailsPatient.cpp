// The details window's patient commands: add, edit and save, validation, cancel, delete, the inactive
// check box and the date-of-birth picker.
#include "desktop/details/frmDetails.h"

#include "common/ColumnNames.h"
#include "common/DateText.h"
#include "common/Utilities.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmCalendar.h"
#include "desktop/details/DetailsRules.h"
#include "desktop/details/OpenOnce.h"
#include "patient_list/RecordCommands.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brevoro {

using namespace details;

void frmDetails::cmdAddPatient_Click() {
    RefreshNeeded = true;
    ClearPatientFields();
    m_lngPhysicianID.reset();
    setPatientMode(patientmode::Adding);
    setVisitMode(visitmode::NoVisit);
    button("cmdAddVisit")->setEnabled(false);
    m_txtLast_Name_NV->setFocus();
    m_adodcPatientList->setCaption(QString());
    m_adodcVisitList->setCaption(QString());
    button("cmdSavePatient")->setDefault(true);
}

void frmDetails::cmdSavePatient_Click() {
    if (button("cmdSavePatient")->text() == kSavePatientCaption)
        savePatient();
    else
        editPatient();
}

void frmDetails::editPatient() {
    RefreshNeeded = true;
    pRebinding = true;
    if (m_chkPatient_Inactive_BT->isChecked()) {
        msgBox(kPatientInactiveEdit, PromptButtons::Ok, PromptIcon::Information, kRecordInactiveTitle, this);
    } else {
        m_lngPhysicianID.reset();
        setPatientMode(patientmode::Editing);
        setVisitMode(visitmode::Unavailable);
        beginEdit();
        if (m_txtLast_Name_NV->isVisible())
            m_txtLast_Name_NV->setFocus();
        else
            m_txtPhone_NV->setFocus();
    }
    pRebinding = false;
}

PatientFields frmDetails::typedPatient() const {
    PatientFields f;
    f.account = m_txtPatient_Account_NV->text();
    f.lastName = m_txtLast_Name_NV->text();
    f.firstName = m_txtFirst_Name_NV->text();
    f.gender = genderCode(m_ssoledbcboGender_CH->Text());
    f.phone = m_txtPhone_NV->text();
    f.allergies = m_txtAllergies_NT->toPlainText();
    f.physicianName = m_SSOleDBComboPhysician->Text();
    f.chargingPhysicianName = m_ssoledbcboChargingPhysician->Text();
    // Without a pick in the PCP list an edit keeps the physician the patient had.
    const bool adding = m_intPatientMode == patientmode::Adding;
    f.physicianId =
        m_lngPhysicianID.value_or(adding ? 0 : m_records->patientValue(col::Physician_ID).toLongLong());
    f.inactive = !adding && m_chkPatient_Inactive_BT->isChecked();
    f.dob = realDate(m_pvDOB->date());
    return f;
}

bool frmDetails::ValidatePatient() {
    const bool adding = m_intPatientMode == patientmode::Adding;
    const QString account = m_txtPatient_Account_NV->text();
    // An edit that leaves the account as stored needs no look-up; every other account is checked against
    // every patient but the one edited, inactive ones included.
    const bool checkAccount =
        adding || account != m_records->patientValue(col::Patient_Account_NV).toString();
    const qint64 self = adding ? 0 : m_records->patientId();
    const std::optional<QString> refusal = validatePatient(
        account, m_txtLast_Name_NV->text(), m_txtFirst_Name_NV->text(), checkAccount,
        [&](const QString& a) { return detailsstore::accountTaken(deBrevoroPC::instance(), a, self); });
    if (!refusal)
        return true;
    msgBox(*refusal, PromptButtons::Ok, PromptIcon::Exclamation, kPatientSaveTitle, this);
    return false;
}

void frmDetails::savePatient() {
    RefreshNeeded = true;
    // A date of birth typed as no date is refused with the text left in the box, never dropped.
    if (m_pvDOB->refusedAtSave(this, kPatientSaveTitle))
        return;
    pRebinding = true;
    const bool editing = m_intPatientMode == patientmode::Editing;
    // What another PC or a HotSync stored meanwhile: taken where the user typed nothing, asked about where
    // both did.
    const std::optional<QStringList> overtaken = editing ? takeStoredChanges() : QStringList();
    if (!overtaken) {
        tellDeletedElsewhere(kPatientDeletedElsewhere, kPatientSaveTitle);
        return;
    }
    if (!ValidatePatient() ||
        !saveOverStoredChanges(*overtaken, QStringLiteral("patient"), kPatientSaveTitle)) {
        pRebinding = false;
        return;
    }
    deBrevoroPC& de = deBrevoroPC::instance();
    const PatientFields fields = typedPatient();
    const QDateTime now = QDateTime::currentDateTime();
    if (m_intPatientMode == patientmode::Adding) {
        const qint64 patientId = detailsstore::insertPatient(de, fields, now);
        RefreshData(patientId, 0);
        pRebinding = true;
        m_chkPatient_Inactive_BT->setEnabled(true);
        setPatientMode(patientmode::Browsing);
        setVisitMode(visitmode::Adding);
        ClearVisitFields();
        m_strPendingFilePath.clear();
        m_ssoledbcboLocation_NV->setFocus();
    } else {
        const qint64 patientId = m_records->patientId();
        if (!detailsstore::updatePatient(de, patientId, fields, now)) {
            tellDeletedElsewhere(kPatientDeletedElsewhere, kPatientSaveTitle);
            return;
        }
        RefreshData(patientId, m_records->visitId());
        pRebinding = true;
        m_chkPatient_Inactive_BT->setEnabled(true);
        setPatientMode(patientmode::Browsing);
        if (m_records->hasVisit()) {
            followAttachment();
            setVisitMode(visitmode::Browsing);
        } else {
            setVisitMode(visitmode::NoVisit);
        }
    }
    m_lngPhysicianID.reset();
    RefreshMainWindow();
    pRebinding = false;
    applyPendingSyncRefresh();
}

void frmDetails::cmdCancelPatient_Click() {
    if (m_records->patientCount() > 0)
        RefreshData(m_records->patientId(), m_records->visitId());
    // Read again first: another PC may have deleted the patient meanwhile, and with it the last one listed.
    if (!m_records->hasPatient()) {
        m_intPatientMode = patientmode::NoPatient;
        m_intVisitMode = visitmode::NoPatient;
    } else {
        m_intPatientMode = patientmode::Browsing;
        m_intVisitMode = m_records->hasVisit() ? visitmode::Browsing : visitmode::NoVisit;
        if (m_records->hasVisit()) {
            m_chkVisit_Inactive_BT->setEnabled(true);
            followAttachment();
        }
    }
    m_lngPhysicianID.reset();
    SetPatientMode(m_intPatientMode);
    SetVisitMode(m_intVisitMode);
    m_chkPatient_Inactive_BT->setEnabled(true);
    m_adodcPatientList->setEnabled(true);
    m_adodcVisitList->setEnabled(true);
    button("cmdAddPatient")->setFocus();
    applyPendingSyncRefresh();
}

void frmDetails::cmdDeletePatient_Click() {
    RefreshNeeded = true;
    if (msgBox(kDeletePatientQuestion, PromptButtons::OkCancel, PromptIcon::Exclamation, kProgramTitle,
               this) != PromptAnswer::Ok)
        return;
    const int position = m_records->patientPosition();
    // Its charges, its visits (the hidden inactive ones too), then the patient: all or nothing.
    recordcommands::deletePatient(deBrevoroPC::instance(), m_records->patientId());
    if (m_records->patientCount() <= 1) {
        RebindDetails();
        if (m_records->patientCount() == 0) {
            setPatientMode(patientmode::NoPatient);
            setVisitMode(visitmode::NoPatient);
        }
    } else {
        RefreshData(0, 0);
        m_records->setPatientPosition(std::min(position, m_records->patientCount() - 1));
        showPatientRow();
        showVisitRow();
        patientNavigatorMoved();
        visitNavigatorMoved();
    }
    RefreshMainWindow();
}

void frmDetails::chkPatient_Inactive_BT_Click() {
    if (pRebinding || !m_records->hasPatient())
        return;
    if (isEditing(m_intPatientMode, m_intVisitMode)) {
        // The box stores at once; while a patient or visit is open it would act on rows the user is not
        // saving, so the click is undone.
        const bool was = pRebinding;
        pRebinding = true;
        m_chkPatient_Inactive_BT->setChecked(m_records->patientValue(col::Inactive_BT).toLongLong() != 0);
        pRebinding = was;
        return;
    }
    pRebinding = true;
    RefreshNeeded = true;
    const bool inactivating = !m_records->patientValue(col::Inactive_BT).toLongLong();
    bool refreshed = false;
    if (m_intPatientMode != patientmode::Adding) {
        const qint64 patientId = m_records->patientId();
        const qint64 visitId = m_records->visitId();
        const bool hadVisits = m_records->visitCount() > 0;
        // The patient, and on an inactivation every one of its visits, in one transaction.
        recordcommands::toggleActive(deBrevoroPC::instance(), m_records->tree(), patientId, std::nullopt);
        m_records->resync();
        if (inactivating && hadVisits) {
            RefreshData(patientId, visitId);
            refreshed = true;
        }
    }
    RefreshMainWindow();
    pRebinding = false;
    if (refreshed) {
        patientNavigatorMoved();
        visitNavigatorMoved();
    }
}

std::optional<QString> frmDetails::pickDate(const QString& current) {
    g_strCalendarDate.clear();
    std::optional<QString> picked;
    // The picker's text goes whatever happens, so that the window's activation behaves again.
    struct ClearCalendarDate {
        ~ClearCalendarDate() { g_strCalendarDate.clear(); }
    } clearAfterwards;
    openOnce<frmCalendar>([&](frmCalendar& calendar) {
        calendar.ShowForm(this, current.isEmpty() ? DateNow() : current);
        if (!calendar.bCancelHit)
            picked = g_strCalendarDate;
    });
    return picked;
}

void frmDetails::cmdDOB_Click() {
    if (const std::optional<QString> picked = pickDate(m_pvDOB->Text()))
        m_pvDOB->setText(*picked);
}

} // namespace brevoro
