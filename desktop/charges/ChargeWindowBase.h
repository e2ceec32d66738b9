#pragma once

#include "desktop/charges/ChargeCodeLists.h"
#include "desktop/core/DataControl.h"

#include <QDialog>

#include <array>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QToolButton;

namespace brevoro {

class BoundGrid;
class BrevoroError;
class DateEdit;
class GridHeaderLayout;
class MultiColumnCombo;

namespace charges {
class ChargeListModel;
struct ChargeEntry;
struct CodeChoice;
enum class ChargeField;
} // namespace charges

// What both charge windows are made of and do alike: the charges of one visit in the grid
// `ssugChargeList` (which owns its model chain, so the one connection to its current row, made here,
// follows every click and key whatever list it shows later), the entry row's controls, how a charge of
// the list is shown in them and how they are read at a save, and the commands that act the same in
// both windows (delete, the date picker, print), and Esc, which does nothing in either. Each window lays its controls out and keeps its
// own modes.
class ChargeWindowBase : public QDialog {
    Q_OBJECT
public:
    ~ChargeWindowBase() override;

    // Reads the charge list of m_intVisitID again and shows it. p_intChargeID names the caller's charge
    // in an error's source only.
    virtual void ChargesRefreshData(qint64 p_intChargeID) = 0;

    bool RefreshNeeded = false;
    qint64 m_intVisitID = 0;
    // Holds the charge list (QueryChargeList) while the window shows it.
    DataControl adodcChargeList{QStringLiteral("adodcChargeList"), this};

    int editMode() const { return m_intEditMode; }
    const charges::ChargeListModel& chargeList() const { return *m_charges; }
    // The row of the charge list the window shows; -1 when the list is empty.
    int currentChargeRow() const { return m_currentRow; }

protected:
    // name: the window's control name; the grid is placed at gridGeometry, in an 8-point window font
    // (the layouts are in twips for that font).
    ChargeWindowBase(const QString& name, const QRect& gridGeometry);

    // One code pick list with its description box, edit button and captions.
    struct CodeRow : charges::CodeList {
        MultiColumnCombo* combo = nullptr;
        QPlainTextEdit* description = nullptr;
        QToolButton* editButton = nullptr;
        QLabel* caption = nullptr;
        QLabel* display = nullptr;
        QLabel* status = nullptr; // a verification image, where the window has one
        // The stored code the combo was given: kept unless the user changes the combo's text, also when
        // it is not in the list (another year's code, or one a handheld added).
        std::optional<std::pair<qint64, QString>> stored;
    };
    // The rows top to bottom: CPT, modifier, ICD-9 1 to 4.
    using CodeRows = std::array<CodeRow, 6>;

    // The user made a row of the grid current, with the mouse or the keys (-1: none).
    virtual void chargeRowActivated(int row) = 0;
    // Save's work, and the heading and lines a failure of it gets before the message shows it.
    virtual void saveCharge() = 0;
    virtual void wrapSaveError(BrevoroError& error) = 0;

    QPushButton* addButton(const QString& name, const QString& caption, const QRect& twipsGeometry);
    // The attending physician's pick list and edit button and the responsibility box, at the window's
    // entry column: a save stores neither, and no mode shows them.
    void buildHiddenRows(int entryLeft, int attendingEditLeft);
    // Enter presses this button; no other of the window's buttons.
    void makeDefault(QPushButton* button);
    // Every input named, and the entry row re-flowed where a caption needs more room. The captions of
    // the date, physician, attending and responsibility rows are lblFieldLabel of these indices.
    void nameInputs(const std::array<int, 4>& rowCaptions, int designedCaptionTwips, int designedDateTwips);
    // Tab goes from each code box to the next, CPT to the fourth ICD-9, as a charge's codes are typed one
    // after another; the edit buttons and then the description boxes come after the last code box.
    void chainCodeBoxesInTabOrder();
    // Shows the shared charge list in the grid, its layout applied and kept in its file.
    void showChargeList();

    // Makes a row of the list the window's and selects it in the grid, quietly: the grid follows the
    // window, which is not the user moving the row. -1 or a row past the list: none.
    void selectChargeRow(int row);
    // selectChargeRow, then the row in the view labels and the entry row.
    void showChargeRow(int row);
    // A charge of the list as the entry row shows it; an empty entry for no row.
    charges::ChargeEntry entryOfRow(int row) const;
    void showEntry(const charges::ChargeEntry& entry);
    void showField(const charges::ChargeEntry& entry, charges::ChargeField field);
    // The entry row's data as a save reads it.
    charges::ChargeEntry readEntry() const;
    // The entry row emptied for a new charge, the hidden attending and responsibility rows included.
    void clearEntry();
    // A save found the visit deleted, with its charges, on another PC, and wrote nothing: no charge can
    // hold the entry any more. The window returns to view mode over the visit's list read again (empty),
    // then tells the user, showing what was typed.
    void tellVisitDeleted(const charges::ChargeEntry& typed);

    // The save shows its own failures under its own heading; anything else that leaves it reaches the
    // one event handler through the connection.
    void cmdSaveCharge_Click();
    void cmdDeleteCharge_Click();
    void cmdProcedureDate_Click();
    void cmdPrint_Click();

    int m_intEditMode = 0;
    int m_currentRow = -1;
    charges::ChargeListModel* m_charges = nullptr;
    GridHeaderLayout* m_gridLayout = nullptr;

    BoundGrid* ssugChargeList = nullptr;
    QPushButton* cmdAddCharge = nullptr;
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
    CodeRows m_codes;
};

} // namespace brevoro
