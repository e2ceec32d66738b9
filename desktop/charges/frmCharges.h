#pragma once

#include "desktop/charges/ChargeCodeLists.h"
#include "desktop/core/DataControl.h"

#include <QDialog>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace brevoro {

class DateEdit;
class GridHeaderLayout;
class MultiColumnCombo;
class RecordNavigator;
class ResultSet;

namespace charges {
class ChargeListModel;
struct ChargeEntry;
enum class ChargeField;
} // namespace charges

// The charge window: the charges of one visit in a grid, one charge at a time below it, the visits of
// the same patient stepped through with the visit navigator, and charges added, edited, deleted and
// printed. Opened by the details window's charge button; a HotSync refreshes it through
// ChargesRefreshData.
class frmCharges : public QDialog {
    Q_OBJECT
public:
    frmCharges();
    ~frmCharges() override;

    enum EditMode { ViewMode = 0, AddMode = 2, EditChargeMode = 4 };

    // Loads the visits of the patient and the charges of the visit, then shows the window modally over
    // its owner; returns when the window hides itself.
    void ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedVisitID,
                  qint64 p_intSelectedPatientID);
    // ShowForm's steps before the modal show.
    void load(int p_intRole, qint64 p_intSelectedVisitID, qint64 p_intSelectedPatientID);

    // Reads the charge list of m_intVisitID again and shows it. While a charge is being added or edited
    // the grid follows the new list but the entry row and its mode are kept, so a HotSync never takes
    // away what is being typed; while one is edited, each field the user has not changed shows the
    // charge's fresh value. p_intChargeID names the caller's charge in an error's source only.
    void ChargesRefreshData(qint64 p_intChargeID);

    bool RefreshNeeded = false;
    qint64 m_intVisitID = 0;
    // Holds the charge list (QueryChargeList) while the window shows it.
    DataControl adodcChargeList{QStringLiteral("adodcChargeList"), this};

    int editMode() const { return m_intEditMode; }
    const charges::ChargeListModel& chargeList() const { return *m_charges; }
    // The row of the charge list the window shows; -1 when the list is empty.
    int currentChargeRow() const { return m_currentRow; }
    // After a code table editor closed: reruns its list command and binds the pick lists that show it
    // again (all four ICD-9 lists for ICD9List); the entry row and the mode stay as they are.
    void reloadCodeList(const QString& listCommand);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One code pick list with its description box and edit button.
    struct CodeRow : charges::CodeList {
        MultiColumnCombo* combo = nullptr;
        QPlainTextEdit* description = nullptr;
        QToolButton* editButton = nullptr;
        QLabel* caption = nullptr;
        QLabel* display = nullptr;
        // The stored code the combo was given: kept unless the user changes the combo's text, also when
        // it is not in the list (another year's code, or one a handheld added).
        std::optional<std::pair<qint64, QString>> stored;
    };
    // The rows top to bottom: CPT, modifier, ICD-9 1 to 4.
    using CodeRows = std::array<CodeRow, 6>;

    void buildWindow();
    void buildCodeRow(CodeRow& row, int captionIndex, int displayIndex, const QString& comboName,
                      const QString& descName, const QString& buttonName, const QString& tooltip, int top);
    void nameInputs();
    void setUpCodeCombo(CodeRow& row, const charges::CodeList& list);
    void setUpPhysicianCombos();
    // Binds every pick list to its shared list (running a list command that has not run yet).
    void bindPickLists();
    QPushButton* addButton(const QString& name, const QString& caption, int left, int top, int width,
                           int height);
    QLabel* fieldCaption(int index, const QString& text, int top);
    QLabel* displayLabel(int index, int top);

    void RebindCharge();
    void UpdateVisitCaption();
    void showChargeRow(int row);
    void SetChargeEditStatus(int mode);
    void makeDefault(QPushButton* button);

    // Handlers.
    void adodcVisit_MoveComplete(int reason);
    void chargeRowActivated(int row);
    void cmdAddCharge_Click();
    void cmdEditCharge_Click();
    void cmdCancelCharge_Click();
    void cmdDeleteCharge_Click();
    void cmdSaveCharge_Click();
    void cmdProcedureDate_Click();
    void cmdClose_Click();
    void cmdPrint_Click();
    void codeRowPicked(CodeRow& row);
    void chargingPhysicianPicked(int listRow);
    void editCodeList(const QString& listCommand);

    void saveCharge();
    // The entry row's data, read from and shown in its controls; entryOfRow is a charge of the list.
    charges::ChargeEntry readEntry() const;
    void showEntry(const charges::ChargeEntry& entry);
    void showField(const charges::ChargeEntry& entry, charges::ChargeField field);
    charges::ChargeEntry entryOfRow(int row) const;
    // After the list was read again while a charge is edited: fields the user left show the fresh values.
    void followStoredCharge();

    qint64 m_lngPatientID = 0;
    int m_intRole = 0;
    bool m_blnRebinding = false;
    bool m_gridFollowed = false; // the grid's current row is followed
    int m_intEditMode = ViewMode;
    int m_currentRow = -1;
    // The charge being edited (Edit keeps it, so a refresh of the list cannot change which one is saved).
    std::optional<qint64> m_editChargeId;
    // The edited charge as the window last read it: a field of the entry row that still holds its value
    // is one the user has not changed.
    std::unique_ptr<charges::ChargeEntry> m_editBase;
    std::optional<int> m_rowAfterRefresh;

    charges::ChargeListModel* m_charges = nullptr;
    GridHeaderLayout* m_gridLayout = nullptr;

    QTableView* ssugChargeList = nullptr;
    QFrame* Shape5 = nullptr;
    QLabel* Label3 = nullptr;
    RecordNavigator* adodcVisit = nullptr;
    QPushButton* cmdAddCharge = nullptr;
    QPushButton* cmdEditCharge = nullptr;
    QPushButton* cmdDeleteCharge = nullptr;
    QPushButton* cmdSaveCharge = nullptr;
    QPushButton* cmdCancelCharge = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    DateEdit* pvProcedureDate = nullptr;
    QPushButton* cmdProcedureDate = nullptr;
    MultiColumnCombo* ssoledbcboCharging_Physician_Name_NV = nullptr;
    MultiColumnCombo* ssoledbcboAttending_Physician_Name_NV = nullptr;
    QToolButton* cmdAttendingEdit = nullptr;
    QComboBox* cmbResponsibility = nullptr;
    std::array<QLabel*, 10> Label2{};
    std::array<QLabel*, 10> lblFieldLabel{};
    QFrame* Line1 = nullptr;

    CodeRows m_codes;
};

} // namespace brevoro
