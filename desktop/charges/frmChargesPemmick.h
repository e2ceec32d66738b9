#pragma once

#include "desktop/charges/ChargeCodeLists.h"
#include "desktop/core/DataControl.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QPointer>

#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace brevoro {

class DateEdit;
class GridHeaderLayout;
class MultiColumnCombo;

namespace charges {
class ChargeListModel;
struct ChargeEntry;
} // namespace charges

// A second, smaller charge window: the charges of one visit, where a charge is added or deleted but never
// changed. It carries verification buttons and status images that do nothing yet. It shares the charge
// list, the grid's layout file and the entry checks with the charge window. No window opens it.
class frmChargesPemmick : public QDialog {
    Q_OBJECT
public:
    frmChargesPemmick();
    ~frmChargesPemmick() override;

    enum EditMode { ViewMode = 0, AddMode = 2 };

    // Loads the charges of the visit, then shows the window modally over its owner; returns when the
    // window hides itself. The role and the patient play no part.
    void ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedVisitID,
                  qint64 p_intSelectedPatientID);
    // ShowForm's steps before the modal show.
    void load(qint64 p_intSelectedVisitID);

    // Reads the charge list of m_intVisitID again and shows its first charge in view mode.
    // p_intChargeID names the caller's charge in an error's source only.
    void ChargesRefreshData(qint64 p_intChargeID);

    bool RefreshNeeded = false;
    qint64 m_intVisitID = 0;
    DataControl adodcChargeList{QStringLiteral("adodcChargeList"), this};

    int editMode() const { return m_intEditMode; }
    const charges::ChargeListModel& chargeList() const { return *m_charges; }
    // The row of the charge list the window shows; -1 when there is none.
    int currentChargeRow() const { return m_currentRow; }
    // Puts the controls in a mode (view or add); another mode, or no charge list bound, changes nothing.
    void SetChargeEditStatus(int mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One code row: its code list, pick list, description box, edit button, empty status image and view
    // label.
    struct CodeRow : charges::CodeList {
        MultiColumnCombo* combo = nullptr;
        QPlainTextEdit* description = nullptr;
        QToolButton* editButton = nullptr;
        QLabel* status = nullptr;
        QLabel* display = nullptr;
    };
    // The rows top to bottom: CPT, modifier, ICD-9 1 to 4.
    using CodeRows = std::array<CodeRow, 6>;

    void buildWindow();
    void buildButtons();
    void buildEntryRows();
    void buildCodeRows();
    void buildPictures();
    QPushButton* button(const QString& name, const QString& caption, int left, int top, int width);
    QLabel* caption(int index, const QString& text, int top);
    QLabel* valueLabel(int index, int top, int width);

    void RebindCharge();
    void showChargeRow(int row);
    void followActiveRow();
    void makeDefault(QPushButton* button);
    void reattach(const QString& listCommand);

    void cmdAddCharge_Click();
    void cmdCancelCharge_Click();
    void cmdDeleteCharge_Click();
    void cmdSaveCharge_Click();
    void cmdProcedureDate_Click();
    void cmdPrint_Click();
    void saveCharge();
    charges::ChargeEntry readEntry() const;
    void nameInputs();

    int m_intEditMode = ViewMode;
    int m_currentRow = -1;
    bool m_showingRow = false;
    QPointer<QItemSelectionModel> m_followed;
    charges::ChargeListModel* m_charges = nullptr;
    GridHeaderLayout* m_gridLayout = nullptr;

    QTableView* ssugChargeList = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdAddCharge = nullptr;
    QPushButton* cmdDeleteCharge = nullptr;
    QPushButton* cmdSaveCharge = nullptr;
    QPushButton* cmdVerifyCharge = nullptr;
    QPushButton* cmdVerifyAll = nullptr;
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
    CodeRows m_codes;
};

} // namespace brevoro
