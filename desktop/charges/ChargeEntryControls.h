#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

class QIcon;
class QPushButton;
class QLabel;
class QPlainTextEdit;
class QAbstractItemModel;
class QComboBox;
class QRect;
class QTableView;
class QWidget;

namespace brevoro {
class BoundGrid;
class DataControl;
class DateEdit;
class GridHeaderLayout;
class MultiColumnCombo;
class ResultSet;
} // namespace brevoro

namespace brevoro::charges {

class ChargeListModel;
struct CodeChoice;

// The entry controls and grid that both charge windows build and use the same way.

// The shared result set of a list command, run when no window has run it yet.
ResultSet& sharedList(const QString& command);

// A code pick list over a code list (0 identifier, 1 number, 2 description, 3 year, 4 inactive flag):
// the value is the identifier, the text the number; the drop-down shows number and description under
// their captions; typed numbers are completed from the list.
void setUpCodePickList(MultiColumnCombo& combo, const QString& numberCaption, const QString& descCaption);

// A charging-physician pick list over lkCharging_Physician_T's columns: the drop-down shows the user
// names alone, as wide as the combo. valueColumn is the column a pick makes the value.
void setUpUserNamePickList(MultiColumnCombo& combo, int valueColumn);

// After a row of a code pick list was picked: the description of the picked code (descCommand run for its
// identifier) goes into the box; a code without a description row leaves the box as it was.
void showPickedCodeDescription(const MultiColumnCombo& combo, const QString& descCommand,
                               QPlainTextEdit& descriptionBox);

// Opens the code table editor that keeps listCommand's codes over owner, discards it when it closes,
// and reruns listCommand (whether or not anything changed); returns the list's new result set.
ResultSet& editCodeTable(QWidget* owner, const QString& listCommand);

// The procedure date's "..." button: the date picker opens over owner at the date shown (today when
// none is), and a date picked there replaces it; cancelling the picker changes nothing.
void pickProcedureDate(QWidget* owner, DateEdit& procedureDate);

// The pencil of the list edit buttons beside the pick lists.
QIcon listEditIcon();

// A code pick list's choice as a save reads it: its text and the identifier of the listed code it shows.
CodeChoice codeChoice(const MultiColumnCombo& combo);

// Detaches the data control, closes the shared charge list and runs it again for visitId, then binds the
// data control to it; returns the list.
ResultSet& rerunChargeList(DataControl& control, qint64 visitId);

// Shows the charge list in the grid: the model takes its rows, the grid its layout (the layout file, or
// the default, which is saved at once) with every column wide enough for its whole caption, and the ICD
// descriptions are cut to the ICD Desc column's width.
void showChargeList(const ResultSet& list, ChargeListModel& model, GridHeaderLayout& layout, BoundGrid& grid);

// Asks whether to delete the charge of the list's row and deletes it on OK; returns whether it did. With
// no charge at the row (-1) an OK fails with the no-current-record error and deletes nothing.
bool deleteChargeWhenConfirmed(QWidget* owner, const ChargeListModel& list, int row);

// The charge grid's look and behaviour: bold 8-point rows, one line tall unless a charge's ICD cells
// need more (showChargeList fits them), white on dark blue headers, rows picked whole, nothing typed
// into a cell.
void setUpChargeGrid(QTableView& grid);

// The entry rows of a charge window, as both windows lay them out: captions on the left, the entry
// column (date box, pick lists, view labels, edit buttons, status images) beside them, the description
// boxes on the right.
struct EntryRows {
    QLabel* dateCaption = nullptr;
    DateEdit* date = nullptr;
    QPushButton* dateButton = nullptr;
    QLabel* physicianCaption = nullptr;
    MultiColumnCombo* physician = nullptr;
    QLabel* attendingCaption = nullptr;
    MultiColumnCombo* attending = nullptr;
    QLabel* responsibilityCaption = nullptr;
    QComboBox* responsibility = nullptr;
    // CPT, modifier, ICD-9 1 to 4.
    std::array<QLabel*, 6> codeCaptions{};
    std::array<MultiColumnCombo*, 6> codes{};
    std::array<QPlainTextEdit*, 6> descriptions{};
    // Everything else of the entry column, moved with it.
    QList<QWidget*> alsoInEntryColumn;
};

// Every input gets the name a person would say ("Procedure Date", "ICD9 Code 2", "CPT Description"), its
// caption as its buddy; the combos' and the date box's edit parts get the same name. Where a caption in
// the window's font is wider than the designed room, the caption wins: the entry column moves right and
// the description boxes give up the room. The date box gets the width a typed date and its hint need.
void nameAndFitEntryRows(const EntryRows& rows, int designedCaptionTwips, int designedDateTwips);

// The charge grid of a charge window: `ssugChargeList` over the window's charge list, with the look
// above and the layout kept in the layout file both charge windows share.
struct ChargeGrid {
    BoundGrid* view = nullptr;
    GridHeaderLayout* layout = nullptr;
};
ChargeGrid makeChargeGrid(QWidget* owner, QAbstractItemModel* charges, const QRect& geometry);

} // namespace brevoro::charges
