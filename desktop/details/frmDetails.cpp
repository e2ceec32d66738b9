// The details window's frame: opening, loading and positioning the rows, the navigators with their
// captions and the charge count, closing, and the refreshes after a change or a HotSync.
#include "desktop/details/frmDetails.h"

#include "common/ColumnNames.h"
#include "common/DateText.h"
#include "common/Error.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/EscapeKey.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/details/DetailsRules.h"
#include "desktop/patient_list/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

namespace brevoro {

using namespace details;

namespace {
constexpr qint32 kOverflow = 6;

// Raises the overflow error instead of wrapping: 32767 passes, 32768 does not. In load the error
// travels on to ShowForm, which wraps it.
qint16 toInt16(qint32 value) {
    if (value < -32768 || value > 32767)
        throw BrevoroError(kOverflow, QStringLiteral("Overflow"));
    return qint16(value);
}

// A value that gives no date and time, such as a Null stamp, shows as an empty text.
QString shownDateTime(const QVariant& value) {
    const std::optional<QDateTime> stamp = datetext::toDateTime(value);
    return stamp ? datetext::shortDateTime(*stamp) : QString();
}

// Any non-zero number counts as set, so both 1 and -1 do; a Null converts to 0 and counts as not
// set.
bool isSet(const QVariant& value) {
    return value.toLongLong() != 0;
}

// Gives each box its text, in the order of the field lists; a box that already shows its text is left
// alone, so the cursor stays where the user left it.
void showChanged(const QStringList& texts, const QStringList& shown,
                 std::initializer_list<std::function<void(const QString&)>> setters) {
    // Setter, new text and shown text are paired by index alone. value(i) gives an empty text past
    // a list's end, so a list that is too short would empty the remaining boxes instead of
    // failing.
    int i = 0;
    for (const auto& set : setters) {
        if (texts.value(i) != shown.value(i))
            set(texts.value(i));
        ++i;
    }
}
} // namespace

frmDetails::frmDetails()
    : m_records(std::make_unique<DetailsRecords>(deBrevoroPC::instance().tree(cmd::DetailsPatientList))) {
    // The window is the model's parent, so Qt deletes the model with it.
    m_genders = new QStandardItemModel(this);
    // Esc does nothing in any mode: the window has no cancel button; Close and the close box are the ways
    // out, and an edit is left through its own Save or Cancel.
    ignoreEscape(*this);
    // The navigator pointers are null until the controls are built, so the record sets and the
    // handlers can be attached only after this.
    buildControls();
    m_adodcPatientList->setRecordset(&m_records->patients());
    m_adodcVisitList->setRecordset(&m_records->visits());
    connectHandlers();
    // The notice may come at any time in the window's life; SyncNoticeRefresh ignores it while
    // m_open is false.
    onSyncRefresh(this, [this] { SyncNoticeRefresh(); });
}

frmDetails::~frmDetails() = default;

// Handlers started by Qt run their body through here, since an exception must not travel back
// through Qt's event dispatch.
void frmDetails::handle(const std::function<void()>& body) {
    runEventHandler(this, body);
}

void frmDetails::ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedPatientID,
                          qint64 p_intSelectedVisitID, qint32 P_PatientStatus, qint32 P_VisitStatus) {
    // Built before the try so that the catch can name the call; it holds the owner's object name,
    // empty without an owner, and the role.
    const QString source =
        signatureText(QStringLiteral("ShowForm"),
                      {p_frmOwner ? p_frmOwner->objectName() : QString(), QString::number(p_intRole)});
    try {
        load(p_intRole, p_intSelectedPatientID, p_intSelectedVisitID, P_PatientStatus, P_VisitStatus);
    } catch (BrevoroError& e) {
        // load sets m_open before its last steps, so a failure in those would otherwise leave a
        // window that was never shown taking HotSync notices.
        m_open = false;
        wrapForMethod(e, source, QStringLiteral("An unexpected error occurred showing the Details form:"),
                      deBrevoroPC::instance().BrevoroConnPC().errors(), {errnum::kDetailsRefresh},
                      errnum::kDetailsShow);
        throw;
    }
    // Blocks until the window hides. m_open stays true all that time, which lets a HotSync refresh
    // the rows under the user.
    showModal(*this, p_frmOwner);
    m_open = false;
}

void frmDetails::load(int p_intRole, qint64 p_intSelectedPatientID, qint64 p_intSelectedVisitID,
                      qint32 P_PatientStatus, qint32 P_VisitStatus) {
    WaitCursor wait;
    m_intRole = p_intRole;
    RefreshNeeded = false;
    m_syncRefreshPending = false;
    // The window object can be opened more than once, so a file or a physician picked in an
    // earlier opening must not reach this one's save.
    m_strPendingFilePath.clear();
    RefreshData(p_intSelectedPatientID, p_intSelectedVisitID);
    // The modes asked for are stored only after the rows are read, because the choices below
    // depend on whether a visit was found.
    m_intPatientMode = toInt16(P_PatientStatus);
    m_intVisitMode = toInt16(P_VisitStatus);
    m_lngPhysicianID.reset();
    bindLists();
    // From here on a HotSync notice is acted on; the rows and the pick lists are already in place.
    m_open = true;

    // Opened with (3, 4) to add a visit, the first branch blanks the visit boxes, the patient area
    // goes to browsing, and the patient's four buttons are then switched off. Opened with (0, 7)
    // to add a patient, the last branch sets the visit area to browsing before the patient boxes
    // are blanked.
    if (m_intVisitMode == visitmode::Adding) {
        SetVisitMode(visitmode::Adding);
        ClearVisitFields();
    } else if (m_intVisitMode == visitmode::Browsing) {
        // Asked to browse a patient who has no visits, the visit area goes to its own no-visit
        // mode, so no visit command has a missing row to work on.
        SetVisitMode(m_records->hasVisit() ? visitmode::Browsing : visitmode::NoVisit);
    } else {
        SetVisitMode(visitmode::Browsing);
    }
    if (m_intPatientMode == patientmode::Adding) {
        SetPatientMode(patientmode::Adding);
        ClearPatientFields();
        button("cmdSavePatient")->setDefault(true);
    } else {
        SetPatientMode(patientmode::Browsing);
    }
    // Done after SetPatientMode, so that the patient mode just applied cannot switch these buttons
    // on again.
    if (m_intVisitMode == visitmode::Adding)
        for (const char* name : {"cmdAddPatient", "cmdSavePatient", "cmdDeletePatient", "cmdCancelPatient"})
            button(name)->setEnabled(false);
    if (m_records->hasPatient() && m_intPatientMode != patientmode::Adding &&
        m_intVisitMode != visitmode::Adding && m_records->hasVisit())
        followAttachment();
    // Cleared a second time, so that whatever the steps above did, the caller sees only changes
    // made once the window is up.
    RefreshNeeded = false;
}

// Rereads everything and goes back to the given rows; an id of 0 leaves the position where the
// reread put it. pRebinding is true meanwhile, so the navigators' move steps do nothing while the
// rows are only half in place.
void frmDetails::RefreshData(qint64 patientId, qint64 visitId) {
    try {
        pRebinding = true;
        rereadRecords();
        // The patient must be found first: the visits counted and searched below are those of the
        // current patient.
        if (patientId != 0 && m_records->patientCount() > 0)
            m_records->findPatient(patientId);
        if (visitId != 0 && m_records->visitCount() > 0)
            m_records->findVisit(visitId);
        showPatientRow();
        showVisitRow();
        pRebinding = false;
    } catch (BrevoroError& e) {
        wrapForMethod(
            e,
            signatureText(QStringLiteral("RefreshData"),
                          {QString::number(patientId), QString::number(visitId)}),
            QStringLiteral("An unexpected error occurred while refreshing the Patient and Visit data:"),
            deBrevoroPC::instance().BrevoroConnPC().errors(), {}, errnum::kDetailsRefresh);
        throw;
    }
}

// Unlike RefreshData this looks up no earlier row. It ends with the navigators' move steps, which
// bring captions, modes and the charge count in line, and which do nothing if the caller still has
// pRebinding set.
void frmDetails::RebindDetails() {
    rereadRecords();
    bindLists();
    showPatientRow();
    showVisitRow();
    patientNavigatorMoved();
    visitNavigatorMoved();
}

void frmDetails::rereadRecords() {
    deBrevoroPC& de = deBrevoroPC::instance();
    // An open list still holds the rows of its last run; closing and opening it makes the query
    // run again.
    if (de.isOpen(cmd::DetailsPatientList))
        de.close(cmd::DetailsPatientList);
    de.open(cmd::DetailsPatientList);
    // Must come before the reload, since the setting decides whether inactive records are listed.
    readArchiveSetting();
    m_records->reload();
}

void frmDetails::readArchiveSetting() {
    // A Null setting, or no preferences row at all, shows inactive records too.
    deBrevoroPC& de = deBrevoroPC::instance();
    ResultSet& prefs = de.rs(cmd::Prefs);
    // An open result is used as it is, so a changed preference shows here only after the command
    // has been closed or run again elsewhere.
    if (!prefs.isOpen())
        de.run(cmd::Prefs);
    const QVariant archive = prefs.recordCount() > 0 ? prefs.value(0, col::Archive_Records_BT) : QVariant();
    // Null gives true, 1 gives true, and a stored 0 hides the inactive records.
    m_records->setShowInactive(archive.isNull() || isSet(archive));
}

// Fills one record's share of the 15 display labels: the patient's 8 texts go to labels 0 to 7,
// and the visit's 7 texts start at 8 and end at 14. A field added to the patient's list would
// shift the visit's start.
void frmDetails::showRecord(int firstLabel, const QStringList& texts, QCheckBox* inactive,
                            const QVariant& inactiveValue, QLabel* stamp, const QVariant& stampValue) {
    for (int i = 0; i < texts.size(); ++i)
        m_label7[firstLabel + i]->setText(texts[i]);
    // The earlier value is put back instead of false, because RefreshData calls this with the flag
    // already on and needs it to stay on.
    const bool was = pRebinding;
    pRebinding = true; // the stored value, not a click
    inactive->setChecked(isSet(inactiveValue));
    pRebinding = was;
    stamp->setText(shownDateTime(stampValue));
}

void frmDetails::showPatientRow() {
    const DetailsRecords& r = *m_records;
    showRecord(0,
               {r.patientValue(col::Patient_Account_NV).toString(),
                r.patientValue(col::Last_Name_NV).toString(), r.patientValue(col::First_Name_NV).toString(),
                genderWord(r.patientValue(col::Gender_CH).toString()), shownDate(r.patientValue(col::DOB_SD)),
                r.patientValue(col::Phone_NV).toString(), r.patientValue(col::Physician_Name_NV).toString(),
                r.patientValue(col::Charging_Physician_Name_NV).toString()},
               m_chkPatient_Inactive_BT, r.patientValue(col::Inactive_BT), m_lblPatient_Last_Update_DT,
               r.patientValue(col::Last_Update_Date_DT));
    m_txtAllergies_NT->setPlainText(r.patientValue(col::Allergies_NV).toString());
    // The caption depends on the row's position and the list's size, so it is renewed with each
    // patient shown.
    UpdatePatientCount();
}

void frmDetails::showVisitRow() {
    const DetailsRecords& r = *m_records;
    showRecord(8,
               {r.visitValue(col::Location_NV).toString(), r.visitValue(col::Room_NV).toString(),
                shownDate(r.visitValue(col::DOA_SD)), shownDate(r.visitValue(col::Discharge_SD)),
                r.visitValue(col::Visit_Type_Desc_NV).toString(), r.visitValue(col::Referring_NV).toString(),
                r.visitValue(col::Assisting_NV).toString()},
               m_chkVisit_Inactive_BT, r.visitValue(col::Inactive_BT), m_lblVisit_Last_Update_DT,
               r.visitValue(col::Last_Update_Date_DT));
    m_txtMedication_NT->setPlainText(r.visitValue(col::Medication_NV).toString());
    m_txtChief_Complaint_NT->setPlainText(r.visitValue(col::Complaint_NV).toString());
    m_txtNotes_NT->setPlainText(r.visitValue(col::Notes_NV).toString());
}

// A path made only of blanks counts as no attachment.
void frmDetails::followAttachment() {
    showAttachment(!m_records->visitValue(col::File_Path_NV).toString().trimmed().isEmpty());
}

void frmDetails::UpdatePatientCount() {
    // Shown first in every case, so that the box and its label come back after an empty list had
    // hidden them.
    m_chkPatient_Inactive_BT->show();
    m_label8->show();
    if (!m_records->tree().isOpen()) {
        m_adodcPatientList->setCaption(QString());
    } else if (m_records->patientCount() == 0) {
        m_adodcPatientList->setCaption(QStringLiteral("None"));
        m_chkPatient_Inactive_BT->hide();
        // With no patient listed the box would belong to no row.
        m_label8->hide();
    } else if (m_intPatientMode == patientmode::Adding) {
        // A patient being added has no place in the list yet, so no position is shown.
        m_adodcPatientList->setCaption(QString());
    } else {
        m_adodcPatientList->setCaption(
            positionCaption(m_records->patientPosition() + 1, m_records->patientCount()));
    }
    lockWhileEditing();
}

void frmDetails::lockWhileEditing() {
    // Stepping away from a patient or visit being added or edited would save what is typed to another
    // row; an "Inactive" box that stores at once would act on a row the user is not saving.
    const bool editing = isEditing(m_intPatientMode, m_intVisitMode);
    m_adodcPatientList->setEnabled(!editing);
    m_adodcVisitList->setEnabled(!editing);
    const InactiveBoxes boxes = inactiveBoxesEnabled(m_intPatientMode, m_intVisitMode);
    // The mode alone is not enough: without a current row there is nothing the box could store to,
    // so it stays off.
    m_chkPatient_Inactive_BT->setEnabled(boxes.patient && m_records->hasPatient());
    m_chkVisit_Inactive_BT->setEnabled(boxes.visit && m_records->hasVisit());
}

// Sets the visit caption and the charge button. Each early return puts back the plain "Charges",
// so that a count from the visit shown before cannot remain; only a visit that is really shown
// reaches the query.
void frmDetails::UpdateVisitCount() {
    m_chkVisit_Inactive_BT->show();
    m_label9->show();
    lockWhileEditing();
    QPushButton* charges = button("cmdViewCharge");
    if (!m_records->hasPatient()) {
        // No patient, no visit: no count of another visit's charges stays behind.
        charges->setText(QStringLiteral("Charges"));
        return;
    }
    if (m_records->visitCount() == 0 || m_intVisitMode == visitmode::Adding) {
        m_adodcVisitList->setCaption(m_intVisitMode == visitmode::Adding ? QString()
                                                                         : QStringLiteral("None"));
        // While a visit is being added its box stays in view, even if the patient has no stored
        // visit yet.
        if (m_intVisitMode != visitmode::Adding) {
            m_chkVisit_Inactive_BT->hide();
            m_label9->hide();
        }
        charges->setText(QStringLiteral("Charges"));
        return;
    }
    if (m_intVisitMode == visitmode::NoVisit || !m_records->hasVisit()) {
        // No visit is shown (a patient being added over the one the window was on): no visit's count.
        charges->setText(QStringLiteral("Charges"));
        return;
    }
    deBrevoroPC& de = deBrevoroPC::instance();
    // The command takes the visit as its parameter, so a result left open for another visit is
    // closed before the run, and this one is closed right after it is counted.
    if (de.isOpen(cmd::NumCharges))
        de.close(cmd::NumCharges);
    // The count is the number of rows returned: three charges give "Charges(3)" and none gives
    // "Charges(0)".
    const int count = de.run(cmd::NumCharges, {m_records->visitId()}).recordCount();
    de.close(cmd::NumCharges);
    charges->setText(QStringLiteral("Charges(%1)").arg(count));
    m_adodcVisitList->setCaption(positionCaption(m_records->visitPosition() + 1, m_records->visitCount()));
}

// A button that steps before the first row or past the last reports from there and is put back on the
// row it left: nothing has moved.
void frmDetails::adodcPatientList_MoveComplete() {
    handle([&] {
        // Only a list that has rows but no current one is skipped; an empty list goes on, so that
        // the window shows blanks and "None".
        if (m_records->patientCount() > 0 && !m_records->hasPatient())
            return;
        // The visits must follow the new patient before the visit row is shown, or the old
        // patient's visit would appear beside the new name.
        m_records->patientMoved();
        showPatientRow();
        showVisitRow();
        patientNavigatorMoved();
        visitNavigatorMoved();
    });
}

void frmDetails::adodcVisitList_MoveComplete() {
    handle([&] {
        // The same test as for patients: a patient without visits goes on and ends in the no-visit
        // mode.
        if (m_records->visitCount() > 0 && !m_records->hasVisit())
            return;
        showVisitRow();
        visitNavigatorMoved();
    });
}

void frmDetails::patientNavigatorMoved() {
    if (pRebinding)
        return;
    UpdatePatientCount();
    QPushButton* add = button("cmdAddPatient");
    add->setDefault(true);
    // Focus is moved only when the window can take it; a refresh may come here while the window is
    // hidden or disabled.
    if (isEnabled() && isVisible() && add->isEnabled())
        add->setFocus();
}

void frmDetails::visitNavigatorMoved() {
    if (pRebinding || !m_records->hasPatient())
        return;
    if (!m_records->hasVisit()) {
        SetVisitMode(visitmode::NoVisit);
        return;
    }
    followAttachment();
    // A visit being added stays in that mode; any other mode becomes browsing, since the row just
    // reached is a stored one.
    SetVisitMode(m_intVisitMode == visitmode::Adding ? visitmode::Adding : visitmode::Browsing);
}

void frmDetails::RefreshMainWindow() {
    // peek may give null, and a main window that holds no patient list has nothing to reread.
    frmMain* main = FormSlot<frmMain>::peek();
    if (!main || !main->holdsPatientList())
        return;
    main->MainRefreshData();
    main->MainRebindData();
}

void frmDetails::cmdClose_Click() {
    // With no edit open there is nothing to lose, so the window hides without a question.
    if (!isEditing(m_intPatientMode, m_intVisitMode)) {
        hide();
        return;
    }
    // Any answer but Ok leaves the window and the edit as they are.
    if (msgBox(kCloseQuestion, PromptButtons::OkCancel, PromptIcon::Question, kProgramTitle, this) !=
        PromptAnswer::Ok)
        return;
    // Nothing typed has reached a row: the edit controls are written only by a save. A file held for a
    // visit being added goes with it.
    m_strPendingFilePath.clear();
    hide();
}

void frmDetails::closeEvent(QCloseEvent* event) {
    // Ignored first, so Qt does not close the window by itself. The close box then takes the same
    // path as the Close button, including its question, and only hide() ends the modal show.
    event->ignore();
    handle([this] { cmdClose_Click(); });
}

void frmDetails::changeEvent(QEvent* event) {
    // The event also comes when the window loses activation; only gaining it counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        handle([this] { Form_Activate(); });
    QDialog::changeEvent(event);
}

void frmDetails::Form_Activate() {
    // While a calendar date is held the activation changes nothing, neither the modes nor the
    // focus.
    if (!g_strCalendarDate.isEmpty())
        return;
    if (m_intVisitMode == visitmode::Adding) {
        // Applying the mode again may switch the patient's buttons back on, which is why they are
        // turned off after it, as in load.
        SetVisitMode(visitmode::Adding);
        // While a visit of the patient shown is being added the patient's buttons stay off.
        if (m_intPatientMode == patientmode::VisitInProgress)
            for (const char* name :
                 {"cmdAddPatient", "cmdSavePatient", "cmdDeletePatient", "cmdCancelPatient"})
                button(name)->setEnabled(false);
    } else if (m_intPatientMode == patientmode::Adding) {
        m_txtLast_Name_NV->setFocus();
    }
}

void frmDetails::SyncNoticeRefresh() {
    // A window that is not open needs no refresh: load reads the rows afresh at the next opening.
    if (!m_open)
        return;
    if (isEditing(m_intPatientMode, m_intVisitMode)) {
        // Remembered for applyPendingSyncRefresh. A record being added has no stored row to merge
        // with, so in that case this flag is all that happens.
        m_syncRefreshPending = true;
        // The record being edited shows what the HotSync stored wherever the user has not typed, and the
        // other area shows its stored values; the rows listed and the positions wait for the edit's end.
        if (m_intPatientMode == patientmode::Editing || m_intVisitMode == visitmode::Editing) {
            takeStoredChanges();
            if (m_intPatientMode == patientmode::Editing) {
                showVisitRow();
            } else {
                showPatientRow();
            }
        }
        return;
    }
    syncRefreshNow();
}

// The texts are written as the boxes show them, the gender as its word and the date in display
// form, so that they can be compared with the typed ones. The order is shared with
// typedPatientTexts, the setters in showPatientTexts and kPatientFieldCaptions; a new field must
// take the same place in all four.
QStringList frmDetails::storedPatientTexts() const {
    const DetailsRecords& r = *m_records;
    return {r.patientValue(col::Patient_Account_NV).toString(),
            r.patientValue(col::Last_Name_NV).toString(),
            r.patientValue(col::First_Name_NV).toString(),
            genderWord(r.patientValue(col::Gender_CH).toString()),
            shownDate(r.patientValue(col::DOB_SD)),
            r.patientValue(col::Phone_NV).toString(),
            r.patientValue(col::Physician_Name_NV).toString(),
            r.patientValue(col::Charging_Physician_Name_NV).toString(),
            r.patientValue(col::Allergies_NV).toString()};
}

QStringList frmDetails::typedPatientTexts() const {
    return {m_txtPatient_Account_NV->text(),      m_txtLast_Name_NV->text(),
            m_txtFirst_Name_NV->text(),           m_ssoledbcboGender_CH->Text(),
            m_pvDOB->Text(),                      m_txtPhone_NV->text(),
            m_SSOleDBComboPhysician->Text(),      m_ssoledbcboChargingPhysician->Text(),
            m_txtAllergies_NT->toPlainText()};
}

// Only boxes whose text differs are written, so a merge during typing does not disturb the others.
void frmDetails::showPatientTexts(const QStringList& t) {
    showChanged(t, typedPatientTexts(),
                {[this](const QString& v) { m_txtPatient_Account_NV->setText(v); },
                 [this](const QString& v) { m_txtLast_Name_NV->setText(v); },
                 [this](const QString& v) { m_txtFirst_Name_NV->setText(v); },
                 [this](const QString& v) { m_ssoledbcboGender_CH->setText(v); },
                 [this](const QString& v) { m_pvDOB->setText(v); },
                 [this](const QString& v) { m_txtPhone_NV->setText(v); },
                 [this](const QString& v) { m_SSOleDBComboPhysician->setText(v); },
                 [this](const QString& v) { m_ssoledbcboChargingPhysician->setText(v); },
                 [this](const QString& v) { m_txtAllergies_NT->setPlainText(v); }});
}

// Eleven texts, in the order that typedVisitTexts, showVisitTexts and kVisitFieldCaptions also
// use. The last one turns the inactive flag into a text, empty when off, so that a check box can
// be merged like any other field.
QStringList frmDetails::storedVisitTexts() const {
    const DetailsRecords& r = *m_records;
    return {r.visitValue(col::Location_NV).toString(),
            r.visitValue(col::Room_NV).toString(),
            shownDate(r.visitValue(col::DOA_SD)),
            shownDate(r.visitValue(col::Discharge_SD)),
            r.visitValue(col::Visit_Type_Desc_NV).toString(),
            r.visitValue(col::Referring_NV).toString(),
            r.visitValue(col::Assisting_NV).toString(),
            r.visitValue(col::Medication_NV).toString(),
            r.visitValue(col::Complaint_NV).toString(),
            r.visitValue(col::Notes_NV).toString(),
            isSet(r.visitValue(col::Inactive_BT)) ? kInactiveText : QString()};
}

// The check box must give exactly the text storedVisitTexts gives, or an untouched box would count
// as changed by the user.
QStringList frmDetails::typedVisitTexts() const {
    return {m_ssoledbcboLocation_NV->Text(),
            m_txtRoom_Number_NV->text(),
            m_pvDOA->Text(),
            m_pvDischargeDate->Text(),
            m_ssoledbcboVisit_Type_NV->Text(),
            m_SSOleDBComboReferingPhysician->Text(),
            m_SSOleDBComboAssisting->Text(),
            m_txtMedication_NT->toPlainText(),
            m_txtChief_Complaint_NT->toPlainText(),
            m_txtNotes_NT->toPlainText(),
            m_chkVisit_Inactive_BT->isChecked() ? kInactiveText : QString()};
}

void frmDetails::showVisitTexts(const QStringList& t) {
    showChanged(t, typedVisitTexts(),
                {[this](const QString& v) { m_ssoledbcboLocation_NV->setText(v); },
                 [this](const QString& v) { m_txtRoom_Number_NV->setText(v); },
                 [this](const QString& v) { m_pvDOA->setText(v); },
                 [this](const QString& v) { m_pvDischargeDate->setText(v); },
                 [this](const QString& v) { m_ssoledbcboVisit_Type_NV->setText(v); },
                 [this](const QString& v) { m_SSOleDBComboReferingPhysician->setText(v); },
                 [this](const QString& v) { m_SSOleDBComboAssisting->setText(v); },
                 [this](const QString& v) { m_txtMedication_NT->setPlainText(v); },
                 [this](const QString& v) { m_txtChief_Complaint_NT->setPlainText(v); },
                 [this](const QString& v) { m_txtNotes_NT->setPlainText(v); },
                 [this](const QString& v) {
                     const bool was = pRebinding;
                     pRebinding = true; // a value set by the window, not a click
                     m_chkVisit_Inactive_BT->setChecked(!v.isEmpty());
                     pRebinding = was;
                 }});
}

// The editing mode must be set before this call, because it decides which record is taken; any
// mode but patient editing takes the visit.
void frmDetails::beginEdit() {
    if (m_intPatientMode == patientmode::Editing) {
        showPatientTexts(storedPatientTexts());
        // Read back from the boxes instead of taken from the stored texts: a control may show a
        // value in a slightly different form, and that difference must not pass for something the
        // user typed.
        m_editBaseline = typedPatientTexts();
    } else {
        showVisitTexts(storedVisitTexts());
        m_editBaseline = typedVisitTexts();
    }
}

// Merges three versions of each field: the baseline, the boxes and the stored row. With baseline
// "A" and stored "B", a box still showing "A" takes "B", while a box where the user typed "C"
// keeps it and yields a line naming both values.
std::optional<QStringList> frmDetails::takeStoredChanges() {
    const bool patient = m_intPatientMode == patientmode::Editing;
    // The rows listed and their order stay; only their values are read again.
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(cmd::DetailsPatientList))
        de.close(cmd::DetailsPatientList);
    de.open(cmd::DetailsPatientList);
    // A row that is gone has no values to take: merged, it would empty every box the user left alone.
    if (!(patient ? m_records->patientStored() : m_records->visitStored()))
        return std::nullopt;
    // Only after the check above: the values are read again into the rows already listed.
    m_records->resync();
    // Both lists are taken before the boxes are written, because the conflict lines below need
    // what the user had typed.
    const QStringList typed = patient ? typedPatientTexts() : typedVisitTexts();
    const QStringList stored = patient ? storedPatientTexts() : storedVisitTexts();
    const EditMerge merge = mergeEdit(m_editBaseline, typed, stored);
    if (patient)
        showPatientTexts(merge.texts);
    else
        showVisitTexts(merge.texts);
    // The next merge starts from here, so a stored value already taken over does not count as the
    // user's change.
    m_editBaseline = merge.baseline;
    const QStringList& captions = patient ? kPatientFieldCaptions : kVisitFieldCaptions;
    QStringList lines;
    // Conflicts are field indexes, valid for the captions and both text lists because all share
    // one order.
    for (int i : merge.conflicts)
        lines << overtakenFieldLine(captions.value(i), stored.value(i), typed.value(i));
    return lines;
}

void frmDetails::tellDeletedElsewhere(const QString& text, const QString& title) {
    msgBox(text, PromptButtons::Ok, PromptIcon::Exclamation, title, this);
    // A save that stopped halfway may have left the flag on, and the move steps would then stay
    // idle for the rest of the edit.
    pRebinding = false;
}

bool frmDetails::saveOverStoredChanges(const QStringList& overtaken, const QString& record,
                                       const QString& title) {
    // With nothing overtaken no question is asked and the save goes on.
    return overtaken.isEmpty() ||
           msgBox(overtakenEditQuestion(record, overtaken), PromptButtons::OkCancel, PromptIcon::Question,
                  title, this, PromptAnswer::Cancel) == PromptAnswer::Ok;
}

// To be called once the mode has left editing; called earlier it does nothing and the refresh
// stays pending.
void frmDetails::applyPendingSyncRefresh() {
    if (m_syncRefreshPending && !isEditing(m_intPatientMode, m_intVisitMode))
        syncRefreshNow();
}

void frmDetails::syncRefreshNow() {
    m_syncRefreshPending = false;
    deBrevoroPC& de = deBrevoroPC::instance();
    // The charging physicians are read again before bindLists fills the combos, so that the new
    // names appear in them.
    if (de.isOpen(cmd::ChargingPhysician))
        de.close(cmd::ChargingPhysician);
    de.open(cmd::ChargingPhysician);
    // Both ids are taken before RefreshData, since the reload gives up the current position.
    const qint64 patientId = m_records->patientId();
    const qint64 visitId = m_records->visitId();
    const bool was = pRebinding;
    RefreshData(patientId, visitId);
    // RefreshData ends with the flag false; a caller that had it on gets it back.
    pRebinding = was;
    bindLists();
    // The sync may have removed the last patient. Both areas then go to their no-patient mode, and
    // nothing below may ask for a visit.
    if (!m_records->hasPatient()) {
        setPatientMode(patientmode::NoPatient);
        setVisitMode(visitmode::NoPatient);
        return;
    }
    setPatientMode(patientmode::Browsing);
    if (m_records->hasVisit())
        followAttachment();
    // Comes last, when the visit row and its attachment are settled; a patient whose visits are
    // gone ends in the no-visit mode.
    SetVisitMode(m_records->hasVisit() ? visitmode::Browsing : visitmode::NoVisit);
}

} // namespace brevoro
