#pragma once

#include "desktop/core/DateEdit.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/RecordNavigator.h"
#include "desktop/details/DetailsModes.h"
#include "desktop/details/DetailsRecords.h"
#include "desktop/details/DetailsStore.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QPushButton;
class QToolButton;

namespace brevoro {

class ResultSet;

// The patient and visit details window: one patient and its visits are viewed, added, edited,
// inactivated and deleted here. Every single-line field shows as a display label while browsing and as
// its edit control while the patient or visit is open for editing; two record navigators step through
// the patients and the current patient's visits.
class frmDetails : public QDialog {
    Q_OBJECT
public:
    frmDetails();
    ~frmDetails() override;

    // True once the window changed stored data; False when ShowForm starts. The caller reads it afterwards.
    bool RefreshNeeded = false;
    // True while the navigators are being repositioned in bulk; their move handlers then do nothing.
    bool pRebinding = false;

    // Opens the window on the patient and visit given (0: none) in the modes given: view (2, 6), add a
    // patient (0, 7), add a visit to the patient (3, 4). Returns when the window hides. A failure is
    // raised as ERR_DETAILS_SHOW and the window is not shown.
    void ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedPatientID,
                  qint64 p_intSelectedVisitID, qint32 P_PatientStatus, qint32 P_VisitStatus);
    // ShowForm's steps before the modal show.
    void load(int p_intRole, qint64 p_intSelectedPatientID, qint64 p_intSelectedVisitID,
              qint32 P_PatientStatus, qint32 P_VisitStatus);

    void UpdatePatientCount();
    void UpdateVisitCount();

    // After a HotSync, while the window is open: rereads its patients and visits and the charging
    // physicians, keeping the same patient and visit current. While a patient or visit is being edited,
    // its fields the user has not changed take the stored values and what the user typed stays; the
    // full refresh waits until the window is back to browsing, so nothing typed is lost.
    void SyncNoticeRefresh();

    int patientMode() const { return m_intPatientMode; }
    int visitMode() const { return m_intVisitMode; }
    const DetailsRecords& records() const { return *m_records; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Construction (frmDetailsLayout.cpp).
    void buildControls();
    QWidget* buildPatientArea();
    QWidget* buildVisitArea();
    QWidget* buildButtonRow();
    QHBoxLayout* commandRow(QWidget* parent, const QList<QPair<const char*, const char*>>& buttons);
    void connectHandlers();

    // Frame (frmDetails.cpp).
    void RefreshData(qint64 patientId, qint64 visitId);
    void RebindDetails();
    void rereadRecords(); // runs the patient list again and lists its rows afresh, without positioning
    void readArchiveSetting();
    void showRecord(int firstLabel, const QStringList& texts, QCheckBox* inactive,
                    const QVariant& inactiveValue, QLabel* stamp, const QVariant& stampValue);
    void showPatientRow();
    void showVisitRow();
    void followAttachment();
    void lockWhileEditing();
    void patientNavigatorMoved();
    void visitNavigatorMoved();
    void adodcPatientList_MoveComplete();
    void adodcVisitList_MoveComplete();
    void RefreshMainWindow();
    void cmdClose_Click();
    void Form_Activate();
    void applyPendingSyncRefresh();
    void syncRefreshNow();
    // The edit and a HotSync (frmDetails.cpp): the fields of the record being edited as its boxes show
    // them, in a fixed order, from the stored row and from the boxes.
    QStringList storedPatientTexts() const;
    QStringList typedPatientTexts() const;
    void showPatientTexts(const QStringList& texts);
    QStringList storedVisitTexts() const;
    QStringList typedVisitTexts() const;
    void showVisitTexts(const QStringList& texts);
    void beginEdit(); // remembers what the boxes show as the edit begins
    // Rereads the stored row being edited and merges it into the boxes; returns one line per field that
    // both the user and another PC or a HotSync changed. nullopt when the row is gone (another PC deleted
    // it): the boxes then keep what they show.
    std::optional<QStringList> takeStoredChanges();
    // At a save of an edit: false when the user chose not to save over the stored values (the lines
    // takeStoredChanges returned).
    bool saveOverStoredChanges(const QStringList& overtaken, const QString& record, const QString& title);
    // A save found its row deleted on another PC and wrote nothing; the edit stays open as typed.
    void tellDeletedElsewhere(const QString& text, const QString& title);
    void handle(const std::function<void()>& body); // an event handler: a failure is reported

    // Modes (frmDetailsModes.cpp).
    void SetPatientMode(int mode);
    void SetVisitMode(int mode);
    void applyRow(const details::ModeRow& row);
    void runStep(details::ModeStep step);
    void setPatientMode(int mode); // stores and applies
    void setVisitMode(int mode);
    void ShowPatientLabels(bool clear);
    void HidePatientLabels();
    void ShowPatientEditControls();
    void HidePatientEditControls();
    void ShowVisitLabels(bool clear);
    void HideVisitLabels();
    void ShowVisitEditControls();
    void HideVisitEditControls();
    void ClearPatientFields();
    void ClearVisitFields();
    QList<QWidget*> patientEditControls() const;
    QList<QWidget*> visitEditControls() const;

    // Patient commands (frmDetailsPatient.cpp).
    void cmdAddPatient_Click();
    void cmdSavePatient_Click();
    void editPatient();
    void savePatient();
    bool ValidatePatient();
    void cmdCancelPatient_Click();
    void cmdDeletePatient_Click();
    void chkPatient_Inactive_BT_Click();
    void cmdDOB_Click();

    PatientFields typedPatient() const;

    // Visit commands and date rules (frmDetailsVisit.cpp).
    void cmdAddVisit_Click();
    void cmdSaveVisit_Click();
    void editVisit();
    void saveVisit();
    void cmdCancelVisit_Click();
    void cmdDeleteVisit_Click();
    void chkVisit_Inactive_BT_Click();
    void cmdDOA_Click();
    void cmdDischargeDate_Click();
    void pvDOA_LostFocus();
    void pvDischargeDate_LostFocus();
    void checkAdmissionField();
    void checkDischargeField(bool onlyWhenVisible);
    bool datesNotReadable() const; // a date box holds a text that is no date
    std::optional<QString> pickDate(const QString& current);

    VisitFields typedVisit() const;

    // Pick lists and combo boxes (frmDetailsLists.cpp).
    void bindLists();
    void bindChargingPhysicianList();
    void appendFromPickList(QPlainTextEdit* box, const QString& command, const QString& caption, int subject);
    void cmdAddAllergy_Click();
    void cmdAddMedication_Click();
    void physicianPicked(MultiColumnCombo* combo);
    void chargingPhysicianPicked();
    void comboDroppedDown(MultiColumnCombo* combo);
    void editList(QPushButton* button);

    // Attachment, print and charges (frmDetailsAttachment.cpp).
    void cmdAttachFile_Click();
    void cmdDetachFile_Click();
    void imgAttachment_Click();
    void cmdPrint_Click();
    void cmdViewCharge_Click();
    void showAttachment(bool attached);
    bool addingVisitOrNoVisitList() const;

    // State.
    std::unique_ptr<DetailsRecords> m_records;
    int m_intPatientMode = details::patientmode::Browsing;
    int m_intVisitMode = details::visitmode::Browsing;
    int m_intRole = 0;
    // The physician picked in the PCP list since the patient was opened for adding or editing.
    std::optional<qint64> m_lngPhysicianID;
    QString m_strPendingFilePath;
    QStringList m_editBaseline; // the edited record's fields as the edit began (or a HotSync left them)
    bool m_open = false;               // between ShowForm and the window hiding
    bool m_syncRefreshPending = false; // a HotSync came while a patient or visit was being edited
    bool m_visitListBound = false;     // the visit navigator holds the current patient's visits

    QStandardItemModel* m_genders; // the gender combo's three rows

    // Controls.
    QHash<QString, QPushButton*> m_buttons;
    QList<QLabel*> m_label7; // display labels 0..14
    QLabel* m_label8 = nullptr;
    QLabel* m_label9 = nullptr;
    RecordNavigator* m_adodcPatientList = nullptr;
    RecordNavigator* m_adodcVisitList = nullptr;
    QLineEdit* m_txtPatient_Account_NV = nullptr;
    QLineEdit* m_txtLast_Name_NV = nullptr;
    QLineEdit* m_txtFirst_Name_NV = nullptr;
    MultiColumnCombo* m_ssoledbcboGender_CH = nullptr;
    DateEdit* m_pvDOB = nullptr;
    QLineEdit* m_txtPhone_NV = nullptr;
    MultiColumnCombo* m_SSOleDBComboPhysician = nullptr;
    MultiColumnCombo* m_ssoledbcboChargingPhysician = nullptr;
    QPlainTextEdit* m_txtAllergies_NT = nullptr;
    QCheckBox* m_chkPatient_Inactive_BT = nullptr;
    QLabel* m_lblPatient_Last_Update_DT = nullptr;
    MultiColumnCombo* m_ssoledbcboLocation_NV = nullptr;
    QLineEdit* m_txtRoom_Number_NV = nullptr;
    DateEdit* m_pvDOA = nullptr;
    DateEdit* m_pvDischargeDate = nullptr;
    MultiColumnCombo* m_ssoledbcboVisit_Type_NV = nullptr;
    MultiColumnCombo* m_SSOleDBComboReferingPhysician = nullptr;
    MultiColumnCombo* m_SSOleDBComboAssisting = nullptr;
    QPlainTextEdit* m_txtMedication_NT = nullptr;
    QPlainTextEdit* m_txtChief_Complaint_NT = nullptr;
    QPlainTextEdit* m_txtNotes_NT = nullptr;
    QCheckBox* m_chkVisit_Inactive_BT = nullptr;
    QLabel* m_lblVisit_Last_Update_DT = nullptr;
    QToolButton* m_imgAttachment = nullptr;

    QPushButton* button(const char* name) const { return m_buttons.value(QString::fromLatin1(name)); }
};

} // namespace brevoro
