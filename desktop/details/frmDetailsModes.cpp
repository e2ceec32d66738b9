// Applying the details window's modes: display labels or edit controls, and the buttons of each mode.
#include "desktop/details/frmDetails.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace brevoro {

using namespace details;

namespace {
// Splits m_label7 in two: indexes 0 to 7 are the patient's labels, 8 up to the end of the list the
// visit's. The show and hide loops for both groups rely on this boundary, so a label added among
// the patient's must move it too.
constexpr int kFirstVisitLabel = 8;

// Read-only alone would still let the box take the focus; NoFocus keeps Tab and the mouse from
// giving it. Unlocking restores StrongFocus, which accepts both.
void lockMemo(QPlainTextEdit* box, bool locked) {
    box->setReadOnly(locked);
    box->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

// Keeps the window from repainting while a mode changes many controls at once.
class NoRedraw {
public:
    // The earlier state is read before updates are switched off, so guards can nest: an inner one
    // finds updates off and leaves them off, and the outer one restores them.
    explicit NoRedraw(QWidget* w) : m_w(w), m_was(w->updatesEnabled()) { m_w->setUpdatesEnabled(false); }
    ~NoRedraw() { m_w->setUpdatesEnabled(m_was); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    QWidget* m_w;
    bool m_was;
};
} // namespace

// Applies a mode's controls but does not store the mode; a caller sets m_intPatientMode itself or
// goes through setPatientMode. A mode without a row changes no control here, yet the count is
// still updated.
void frmDetails::SetPatientMode(int mode) {
    NoRedraw noRedraw(this);
    if (const std::optional<ModeRow> row = patientModeRow(mode))
        applyRow(*row);
    UpdatePatientCount();
}

// The command handlers apply the patient mode first and the visit mode second, so where both rows
// set the same button the visit row has the last word.
void frmDetails::SetVisitMode(int mode) {
    NoRedraw noRedraw(this);
    if (const std::optional<ModeRow> row = visitModeRow(mode))
        applyRow(*row);
    UpdateVisitCount();
}

// Stores the mode before applying it, so that code run on the way already reads the new value.
void frmDetails::setPatientMode(int mode) {
    m_intPatientMode = mode;
    SetPatientMode(mode);
}

void frmDetails::setVisitMode(int mode) {
    m_intVisitMode = mode;
    SetVisitMode(mode);
}

void frmDetails::applyRow(const ModeRow& row) {
    // The steps run before the button states because some of them switch buttons themselves, such
    // as cmdAddAllergy; a state in the row then overrides the step. Their order matters too:
    // showing the patient labels locks the allergies box and showing the edit controls unlocks it,
    // so the later step decides.
    for (ModeStep step : row.steps)
        runStep(step);
    for (const ButtonState& state : row.buttons)
        button(state.button)->setEnabled(state.enabled);
    // A caption is more than text: cmdSavePatient_Click and cmdSaveVisit_Click compare it to
    // choose between saving and starting an edit. A row without a caption leaves the present one,
    // and with it the button's present action.
    if (row.savePatientCaption)
        button("cmdSavePatient")->setText(*row.savePatientCaption);
    if (row.saveVisitCaption)
        button("cmdSaveVisit")->setText(*row.saveVisitCaption);
    if (row.saveVisitDefault)
        button("cmdSaveVisit")->setDefault(true);
    if (row.hideAttachmentImage)
        m_imgAttachment->hide();
}

// There is no default case, so a ModeStep added without its own case here does nothing when a row
// lists it.
void frmDetails::runStep(ModeStep step) {
    switch (step) {
    case ModeStep::ShowPatientLabels:
        return ShowPatientLabels(false);
    case ModeStep::ShowPatientLabelsClear:
        return ShowPatientLabels(true);
    case ModeStep::HidePatientLabels:
        return HidePatientLabels();
    case ModeStep::ShowPatientEditControls:
        return ShowPatientEditControls();
    case ModeStep::HidePatientEditControls:
        return HidePatientEditControls();
    case ModeStep::ShowVisitLabels:
        return ShowVisitLabels(false);
    case ModeStep::ShowVisitLabelsClear:
        return ShowVisitLabels(true);
    case ModeStep::HideVisitLabels:
        return HideVisitLabels();
    case ModeStep::ShowVisitEditControls:
        return ShowVisitEditControls();
    case ModeStep::HideVisitEditControls:
        return HideVisitEditControls();
    }
}

// The controls that are shown and hidden as one group. The allergies box and its add button are
// not among them: they are locked or disabled instead.
QList<QWidget*> frmDetails::patientEditControls() const {
    return {m_txtPatient_Account_NV,
            m_txtLast_Name_NV,
            m_txtFirst_Name_NV,
            m_ssoledbcboGender_CH,
            m_pvDOB,
            button("cmdDOB"),
            m_txtPhone_NV,
            m_SSOleDBComboPhysician,
            m_ssoledbcboChargingPhysician,
            button("cmdPhysicianEdit")};
}

// The visit's counterpart; the three memo boxes and cmdAddMedication are likewise left out and are
// locked or disabled instead.
QList<QWidget*> frmDetails::visitEditControls() const {
    return {m_ssoledbcboLocation_NV,    m_txtRoom_Number_NV,
            m_ssoledbcboVisit_Type_NV,  m_SSOleDBComboReferingPhysician,
            m_SSOleDBComboAssisting,    m_pvDOA,
            m_pvDischargeDate,          button("cmdLocationEdit"),
            button("cmdVisitTypeEdit"), button("cmdReferringPhyEdit"),
            button("cmdAssistingEdit"), button("cmdDOA"),
            button("cmdDischargeDate")};
}

void frmDetails::ShowPatientLabels(bool clear) {
    for (int i = 0; i < kFirstVisitLabel; ++i) {
        m_label7[i]->setEnabled(true);
        m_label7[i]->show();
        // Puts the label above its sibling widgets, so that an overlapping one does not cover it.
        m_label7[i]->raise();
        if (clear)
            m_label7[i]->clear();
    }
    // The allergies are shown in the same box in both states, so display only locks it. Its text
    // stays even when the labels are cleared.
    lockMemo(m_txtAllergies_NT, true);
}

void frmDetails::HidePatientLabels() {
    for (int i = 0; i < kFirstVisitLabel; ++i) {
        m_label7[i]->hide();
        m_label7[i]->lower();
    }
    lockMemo(m_txtAllergies_NT, false);
}

void frmDetails::ShowPatientEditControls() {
    for (QWidget* w : patientEditControls())
        w->show();
    button("cmdAddAllergy")->setEnabled(true);
    lockMemo(m_txtAllergies_NT, false);
}

void frmDetails::HidePatientEditControls() {
    for (QWidget* w : patientEditControls())
        w->hide();
    // The allergies box keeps the lock it had; ShowPatientLabels is what locks it.
    button("cmdAddAllergy")->setEnabled(false);
}

void frmDetails::ShowVisitLabels(bool clear) {
    for (int i = kFirstVisitLabel; i < m_label7.size(); ++i) {
        m_label7[i]->show();
        m_label7[i]->raise();
        if (clear)
            m_label7[i]->clear();
    }
    // Unlike the allergies box on the patient side, these boxes are emptied together with the
    // labels when clear is set.
    for (QPlainTextEdit* box : {m_txtChief_Complaint_NT, m_txtMedication_NT, m_txtNotes_NT}) {
        if (clear)
            box->clear();
        lockMemo(box, true);
    }
}

void frmDetails::HideVisitLabels() {
    for (int i = kFirstVisitLabel; i < m_label7.size(); ++i) {
        m_label7[i]->hide();
        m_label7[i]->lower();
    }
    for (QPlainTextEdit* box : {m_txtChief_Complaint_NT, m_txtMedication_NT, m_txtNotes_NT})
        lockMemo(box, false);
}

void frmDetails::ShowVisitEditControls() {
    for (QWidget* w : visitEditControls())
        w->show();
    button("cmdAddMedication")->setEnabled(true);
    for (QPlainTextEdit* box : {m_txtChief_Complaint_NT, m_txtMedication_NT, m_txtNotes_NT})
        lockMemo(box, false);
}

void frmDetails::HideVisitEditControls() {
    for (QWidget* w : visitEditControls())
        w->hide();
    button("cmdAddMedication")->setEnabled(false);
}

void frmDetails::ClearPatientFields() {
    // While the flag is up, the inactive check box handlers return at once, so unticking the boxes
    // below is not taken for a click that stores a change. It is lowered at the end whatever it
    // was before, so a caller that still needs it must raise it again.
    pRebinding = true;
    for (QLineEdit* e : {m_txtPatient_Account_NV, m_txtLast_Name_NV, m_txtFirst_Name_NV, m_txtPhone_NV})
        e->clear();
    m_ssoledbcboGender_CH->setText(QString());
    m_pvDOB->setText(QString());
    m_SSOleDBComboPhysician->setText(QString());
    m_ssoledbcboChargingPhysician->setText(QString());
    m_txtAllergies_NT->clear();
    m_lblPatient_Last_Update_DT->clear();
    m_adodcPatientList->setCaption(QString());
    m_adodcVisitList->setCaption(QString());
    m_adodcPatientList->setEnabled(false);
    m_imgAttachment->hide();
    m_lblVisit_Last_Update_DT->clear();
    m_chkVisit_Inactive_BT->setChecked(false);
    m_chkPatient_Inactive_BT->setChecked(false);
    pRebinding = false;
    m_adodcVisitList->setEnabled(false);
    m_chkVisit_Inactive_BT->setEnabled(false);
    m_chkPatient_Inactive_BT->setEnabled(false);
}

void frmDetails::ClearVisitFields() {
    m_ssoledbcboLocation_NV->setText(QString());
    m_txtRoom_Number_NV->clear();
    m_txtNotes_NT->clear();
    m_pvDOA->setText(QString());
    m_pvDischargeDate->setText(QString());
    m_txtMedication_NT->clear();
    m_ssoledbcboVisit_Type_NV->setText(QString());
    m_SSOleDBComboReferingPhysician->setText(QString());
    m_SSOleDBComboAssisting->setText(QString());
    m_txtChief_Complaint_NT->clear();
    m_lblVisit_Last_Update_DT->clear();
    m_imgAttachment->hide();
    m_adodcVisitList->setEnabled(false);
    m_adodcVisitList->setCaption(QString());
    pRebinding = true;
    m_chkVisit_Inactive_BT->setEnabled(false);
    m_chkVisit_Inactive_BT->setChecked(false);
    pRebinding = false;
    // Patient buttons are switched off here as well, so the place of the call counts: savePatient
    // calls this after the modes, and these states override the buttons the mode rows set.
    for (const char* name : {"cmdSavePatient", "cmdDeletePatient", "cmdCancelPatient"})
        button(name)->setEnabled(false);
}

} // namespace brevoro
