/*
 * Holds the plumbing for charge entry and charge lists: setting up and refreshing pick lists,
 * picking a date, loading the charge grid, and fitting captions and boxes to the current font.
 * Result sets are reached through the one deBrevoroPC instance by command name, so a refresh means
 * closing a command and running it again. A grid is built once by makeChargeGrid and then filled
 * by showChargeList, from a result set such as rerunChargeList returns. Designed sizes are in
 * twips and Qt's are in pixels, so the layout code converts between the two.
 */
#include "desktop/charges/ChargeEntryControls.h"

#include "common/Utilities.h"
#include "desktop/charges/ChargeEntryCheck.h"
#include "desktop/charges/ChargeGridLayout.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/ChargeWindowTexts.h"
#include "desktop/charges/ChargeWrites.h"
#include "desktop/codes/frmCPTCodes.h"
#include "desktop/codes/frmICD9Codes.h"
#include "desktop/codes/frmModifiers.h"
#include "desktop/core/BoundGrid.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DataControl.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridHeaderLayout.h"
#include "desktop/core/GridHeaderStyle.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/Twips.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmCalendar.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace brevoro::charges {

namespace {

// Column positions in the pick lists' result sets; the set-up functions below depend on this
// order, and a changed query has to keep it.
constexpr int kIdColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kDescColumn = 2;
constexpr int kLastListColumn = 4;
constexpr qint32 kNoCurrentRecord = 3021;

// Pixels beyond a text's advance that a caption and a line edit's text need so that no glyph touches
// their edge.
constexpr int kCaptionSlack = 4;
constexpr int kTextSlack = 6;

// A grid row holding `lines` lines of the grid's font.
int rowHeight(const QTableView& grid, int lines) {
    // With a line spacing of 13 pixels, one line gives a row of 19 pixels and three lines give 45.
    return QFontMetrics(grid.font()).lineSpacing() * lines + 6;
}

// The form is released as soon as ShowForm returns, so nothing may be read from it afterwards.
template <typename Editor> void showEditor(QWidget* owner) {
    FormSlot<Editor>::get().ShowForm(owner);
    FormSlot<Editor>::release();
}

} // namespace

// Opens the command on first use and afterwards returns the result set already open. Changes made
// to the table meanwhile do not bring a new run; editCodeTable forces one by closing the command
// first.
ResultSet& sharedList(const QString& command) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (!de.isOpen(command))
        de.open(command);
    return de.rs(command);
}

void setUpCodePickList(MultiColumnCombo& combo, const QString& numberCaption, const QString& descCaption) {
    // A code list may hold many thousands of codes: the combo's size and the list's row heights are
    // fixed instead of measured over every row.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo.dropDownView()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    combo.setBoundColumn(kIdColumn);
    combo.setDisplayColumn(kNumberColumn);
    // Set before the description column, whose width is worked out from the drop-down's width. A
    // combo 100 pixels wide gets a drop-down of 400, so the combo needs its final size before this
    // call.
    combo.setDropDownWidth(combo.width() * 4);
    combo.setColumnHidden(kIdColumn, true);
    combo.setColumnCaption(kNumberColumn, numberCaption);
    combo.setColumnHidden(kNumberColumn, false);
    combo.setColumnCaption(kDescColumn, descCaption);
    combo.setColumnWidth(kDescColumn, combo.dropDownWidth() - combo.columnWidth(kIdColumn));
    combo.setColumnHidden(kDescColumn, false);
    // Hides columns 3 and 4, which the list carries beyond the description.
    for (int column = kDescColumn + 1; column <= kLastListColumn; ++column)
        combo.setColumnHidden(column, true);
    combo.setTypeAhead(true);
}

// valueColumn selects what Value() yields, while the user sees column 1 whichever column is bound.
// That lets one window store a name and another an identifier from the same kind of list.
void setUpUserNamePickList(MultiColumnCombo& combo, int valueColumn) {
    combo.setBoundColumn(valueColumn);
    combo.setDisplayColumn(kNumberColumn);
    combo.setColumnHidden(kIdColumn, true);
    combo.setColumnHidden(kNumberColumn, false);
    combo.setColumnWidth(kNumberColumn, combo.width());
    for (int column = kDescColumn; column <= kLastListColumn; ++column)
        combo.setColumnHidden(column, true);
}

void showPickedCodeDescription(const MultiColumnCombo& combo, const QString& descCommand,
                               QPlainTextEdit& descriptionBox) {
    const QVariant id = combo.Value();
    // With no code chosen the box keeps its present text; clearing it is left to the caller.
    if (id.isNull())
        return;
    deBrevoroPC& de = deBrevoroPC::instance();
    // An earlier run of the command may still be open with another id, so it is closed before
    // running with this one.
    if (de.isOpen(descCommand))
        de.close(descCommand);
    ResultSet& found = de.run(descCommand, {id.toLongLong()});
    // No matching row leaves the box unchanged, whereas a row with a Null description empties it.
    if (found.recordCount() > 0) {
        const QVariant desc = found.value(0, 0);
        descriptionBox.setPlainText(desc.isNull() ? QString() : desc.toString());
    }
    found.close();
}

// Opens the editor belonging to the list command, then reruns the list so that the edits show up.
// A command that is neither the CPT nor the modifier list gets the ICD-9 editor. The returned
// result set is the fresh one, for the caller to show in its pick lists.
ResultSet& editCodeTable(QWidget* owner, const QString& listCommand) {
    if (listCommand == cmd::CPTList)
        showEditor<frmCPTCodes>(owner);
    else if (listCommand == cmd::ModifierList)
        showEditor<frmModifiers>(owner);
    else
        showEditor<frmICD9Codes>(owner);
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(listCommand))
        de.close(listCommand);
    return de.run(listCommand);
}

// The calendar hands its choice back through the global g_strCalendarDate. It is cleared
// beforehand so that no earlier pick can be taken for this one, and again at the end so that none
// is left behind.
void pickProcedureDate(QWidget* owner, DateEdit& procedureDate) {
    g_strCalendarDate.clear();
    // A box that is empty or holds just spaces starts the calendar at DateNow(); other text is
    // passed on as typed.
    const QString start = procedureDate.Text().trimmed().isEmpty() ? DateNow() : procedureDate.Text();
    frmCalendar& calendar = FormSlot<frmCalendar>::get();
    calendar.ShowForm(owner, start);
    // bCancelHit is read before the form is released below. After a cancel the box keeps its text.
    if (!calendar.bCancelHit)
        procedureDate.setText(g_strCalendarDate);
    FormSlot<frmCalendar>::release();
    g_strCalendarDate.clear();
}

// The description is left empty because checkChargeEntry does not read it; a caller that wants to
// show it has to fill it in.
CodeChoice codeChoice(const MultiColumnCombo& combo) {
    return CodeChoice{combo.Text(), combo.Value(), QString()};
}

ResultSet& rerunChargeList(DataControl& control, qint64 visitId) {
    deBrevoroPC& de = deBrevoroPC::instance();
    // The control lets go of the old result set before that set is closed, and is attached to the
    // new one once the run has succeeded. If the run throws, the control stays unbound.
    control.unbind();
    if (de.isOpen(cmd::QueryChargeList))
        de.close(cmd::QueryChargeList);
    ResultSet& list = de.run(cmd::QueryChargeList, {QString::number(visitId)});
    control.setRecordset(&list);
    return list;
}

void showChargeList(const ResultSet& list, ChargeListModel& model, GridHeaderLayout& layout,
                    BoundGrid& grid) {
    // The order matters: the columns have to exist before the layout is applied, and the layout
    // has to be applied before columns are widened, or the saved widths would undo the widening.
    model.load(list);
    layout.apply();
    // A width saved or planned for a smaller header font never cuts a caption: the column gives way.
    grid.widenColumnsToCaptions();
    // Saved after the widening, so the stored layout holds widths that fit the captions.
    layout.save();
    const int descColumn = model.columnOf(chargefield::IcdCodesDesc);
    QHeaderView* header = grid.horizontalHeader();
    // The model receives the description column's final width in twips. A hidden or absent column
    // is skipped, and the model keeps the width it had.
    if (descColumn >= 0 && !header->isSectionHidden(descColumn))
        model.setIcdDescWidth(twips::fromPixels(header->sectionSize(descColumn)));
    // Each row as tall as its ICD lines, so that a visit's charges show as many as fit.
    for (int row = 0; row < model.chargeCount(); ++row) {
        // ICD numbers are separated by carriage returns, so two of them mean three lines; an empty
        // text still counts as one line.
        const int lines = int(model.value(row, chargefield::IcdCodesNumber).toString().count(u'\r')) + 1;
        grid.verticalHeader()->resizeSection(row, rowHeight(grid, lines));
    }
}

// Returns true once the charge is deleted and false when the user declines. The list is const and
// still holds the deleted row, so the caller has to reload it.
bool deleteChargeWhenConfirmed(QWidget* owner, const ChargeListModel& list, int row) {
    if (msgBox(kDeleteChargeQuestion, PromptButtons::OkCancel, PromptIcon::Question, kProgramTitle, owner) !=
        PromptAnswer::Ok)
        return false;
    // Checked after the question, so declining with no row selected ends quietly, while confirming
    // raises the error.
    if (row < 0)
        throw BrevoroError(kNoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record "
                                          "has been deleted. Requested operation requires a "
                                          "current record."));
    deleteCharge(deBrevoroPC::instance(), list.chargeId(row));
    return true;
}

QIcon listEditIcon() {
    // Draws a small slanted pencil in code, so no image file is needed: an ochre shaft, a reddish
    // end at the top right and a thin black point at the bottom left.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0x90, 0x00), 3.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(5, 11), QPointF(13, 3));
    painter.setPen(QPen(QColor(0xE0, 0x70, 0x70), 3.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(13, 3), QPointF(14.5, 1.5));
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawLine(QPointF(2, 14), QPointF(5, 11));
    return QIcon(pixmap);
}

namespace {

// Room, in twips, for captions: the designed width, or what the widest caption needs.
int captionRoom(const QList<QLabel*>& captions, int designedTwips) {
    // Each caption counts its text, its margin on both sides and the slack. The widest one sets
    // the room for all, so the entry column stays aligned, and the result is never below the
    // designed width.
    int widest = 0;
    for (const QLabel* caption : captions)
        widest = std::max(widest, caption->fontMetrics().horizontalAdvance(caption->text()) +
                                      2 * caption->margin() + kCaptionSlack);
    return std::max(designedTwips, twips::fromPixels(widest) + 1);
}

// Width, in twips, of a date box that shows a typed date and its hint "MM/DD/YYYY" whole.
int dateBoxWidth(const DateEdit& box, int designedTwips) {
    const QLineEdit& edit = *box.lineEdit();
    const QFontMetrics metrics = edit.fontMetrics();
    // Measures a full-length date in digits as well as the hint, since either can be the wider one
    // depending on the font.
    const int text = std::max(metrics.horizontalAdvance(QStringLiteral("00/00/0000")),
                              metrics.horizontalAdvance(edit.placeholderText()));
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit);
    const QMargins margins = edit.textMargins();
    // The style adds its own frame and padding to the text size, so the width follows the active
    // style instead of a fixed allowance.
    const int room =
        edit.style()
            ->sizeFromContents(QStyle::CT_LineEdit, &frame,
                               QSize(text + margins.left() + margins.right() + kTextSlack, metrics.height()),
                               &edit)
            .width();
    const int needed = room;
    return std::max(designedTwips, twips::fromPixels(needed) + 1);
}

void nameInput(QLabel* caption, QComboBox* combo, const QString& name) {
    caption->setBuddy(combo);
    combo->setAccessibleName(name);
    // An editable combo takes typing in an inner line edit, which needs the name as well; a combo
    // that is not editable has none.
    if (QLineEdit* edit = combo->lineEdit())
        edit->setAccessibleName(name);
}

} // namespace

// Names the inputs for assistive tools, then makes room for captions wider than designed. The
// codes, their captions and their descriptions run in parallel, so the three lists need the same
// order and at least as many entries as codes. Positions are shifted relative to the present ones,
// so a second call would shift them again.
void nameAndFitEntryRows(const EntryRows& rows, int designedCaptionTwips, int designedDateTwips) {
    rows.dateCaption->setBuddy(rows.date);
    rows.date->setAccessibleName(QStringLiteral("Procedure Date"));
    rows.date->lineEdit()->setAccessibleName(QStringLiteral("Procedure Date"));
    nameInput(rows.physicianCaption, rows.physician, QStringLiteral("Charging Physician"));
    nameInput(rows.attendingCaption, rows.attending, QStringLiteral("Attending Physician"));
    nameInput(rows.responsibilityCaption, rows.responsibility, QStringLiteral("Responsibility"));
    const QString codeNames[] = {QStringLiteral("CPT"), QStringLiteral("Modifier"), QStringLiteral("ICD9")};
    for (int i = 0; i < int(rows.codes.size()); ++i) {
        const QString kind = codeNames[std::min(i, 2)];
        // Index 2 is the first ICD-9 slot, so index 3 gives "ICD9 Code 2" and "ICD9 Description
        // 2"; index 1 is named plain "Modifier".
        const QString slot = i >= 2 ? QStringLiteral(" %1").arg(i - 1) : QString();
        nameInput(rows.codeCaptions[i], rows.codes[i],
                  (i == 1 ? kind : kind + QStringLiteral(" Code")) + slot);
        rows.descriptions[i]->setAccessibleName(kind + QStringLiteral(" Description") + slot);
    }

    QList<QLabel*> captions{rows.dateCaption, rows.physicianCaption, rows.attendingCaption,
                            rows.responsibilityCaption};
    for (QLabel* caption : rows.codeCaptions)
        captions << caption;
    // Zero when the designed width is enough, and then nothing moves. At 15 twips a pixel, 300
    // twips of extra room shift the entry column by 20 pixels.
    const int shift = twips::toPixels(captionRoom(captions, designedCaptionTwips) - designedCaptionTwips);
    for (QLabel* caption : captions)
        caption->resize(caption->width() + shift, caption->height());
    QList<QWidget*> moving{rows.date, rows.dateButton, rows.physician, rows.attending, rows.responsibility};
    moving << rows.alsoInEntryColumn;
    for (QWidget* code : rows.codes)
        moving << code;
    for (QWidget* w : moving)
        w->move(w->x() + shift, w->y());
    // The left edge moves right and the width shrinks by the same amount, so the right edge stays
    // in place.
    for (QPlainTextEdit* box : rows.descriptions)
        box->setGeometry(box->x() + shift, box->y(), box->width() - shift, box->height());
    // The date box as wide as a typed date needs, its picker button after it.
    rows.date->resize(twips::toPixels(dateBoxWidth(*rows.date, designedDateTwips)), rows.date->height());
    // QRect::right() is x + width - 1, hence the added 1: a box at 100 that is 80 wide ends at
    // 179, and the gap starts at 180. This comes after the resize because it uses the box's new
    // width.
    rows.dateButton->move(rows.date->geometry().right() + 1 + twips::toPixels(45), rows.dateButton->y());
}

void setUpChargeGrid(QTableView& grid) {
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setWordWrap(false);
    QFont gridFont = grid.font();
    gridFont.setBold(true);
    gridFont.setPointSize(8);
    grid.setFont(gridFont);
    grid.verticalHeader()->hide();
    // One line a row; showChargeList makes a row with several ICD codes as tall as its lines.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lifts the style's own minimum, which could otherwise keep rows taller than rowHeight asks
    // for.
    grid.verticalHeader()->setMinimumSectionSize(1);
    // Measured from the grid's font, so the font has to be set before this line.
    grid.verticalHeader()->setDefaultSectionSize(rowHeight(grid, 1));
    gridheaderstyle::apply(*grid.horizontalHeader(), QStringLiteral("padding: 1px;"));
    grid.horizontalHeader()->setHighlightSections(false);
}

// Builds an empty grid as a child of owner. The model and the font are in place before the layout
// object is created; showChargeList later loads the charges and applies the layout.
ChargeGrid makeChargeGrid(QWidget* owner, QAbstractItemModel* charges, const QRect& geometry) {
    ChargeGrid grid;
    grid.view = new BoundGrid(owner);
    grid.view->setObjectName(QStringLiteral("ssugChargeList"));
    grid.view->setGeometry(geometry);
    grid.view->setSourceModel(charges);
    setUpChargeGrid(*grid.view);
    grid.layout = new GridHeaderLayout(grid.view, kChargeGridListName, defaultChargeGridBand(), owner);
    return grid;
}

} // namespace brevoro::charges
