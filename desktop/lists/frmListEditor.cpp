/*
 * Runs a list editor window built from its spec: it loads the list's result set, shows the current
 * row in the text boxes and writes changes back. The result set's current row is the shared
 * position; moveComplete copies it to the boxes and the grid selection and returns the window to
 * Browse. Add and Edit unlock the boxes and lock the grid until Save or Cancel. Commands that
 * change rows finish through moveComplete or RebindList and set RefreshNeeded after a successful
 * write. Geometry comes from arrangeListEditor and is recomputed on every resize and rebinding.
 */
#include "desktop/lists/frmListEditor.h"

#include "common/ColumnNames.h"
#include "common/ColumnValues.h"
#include "common/Database.h"
#include "common/Error.h"
#include "common/Schema.h"
#include "desktop/core/BoundGrid.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DataControl.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/GridHeaderLayout.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/Twips.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/lists/ListEditorArrangement.h"
#include "desktop/lists/ListEntryCheck.h"
#include "desktop/lists/ListGrid.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace brevoro {

namespace {
const QString kSaveFailure = QStringLiteral("An unexpected error occurred when saving the record:");
const QString kDeleteFailure = QStringLiteral("An unexpected error occurred when deleting the record:");
const QString kHideFailure = QStringLiteral("An unexpected error occurred when hiding the record:");
const QString kShowFailure = QStringLiteral("An unexpected error occurred when showing the record:");

bool isEditList(const ListEditorSpec& spec) {
    return spec.kind == ListEditorSpec::Kind::Edit;
}
} // namespace

// The controls must exist before arrange places them. arrange is called directly because a hidden
// widget gets its resize event only when it is shown.
frmListEditor::frmListEditor(const ListEditorSpec& spec) : m_spec(spec) {
    setObjectName(spec.objectName);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    buildControls();
    // Form_Load
    setWindowTitle(spec.caption);
    resize(twips::toPixels(spec.clientSize.width()), twips::toPixels(spec.clientSize.height()));
    // The spec's minimum is an outer size, while Qt's excludes the window frame: 4785 x 4125
    // becomes 4685 x 3725 twips.
    setMinimumSize(twips::toPixels(spec.minimumSize.width() - kFrameAllowanceWidth),
                   twips::toPixels(spec.minimumSize.height() - kFrameAllowanceHeight));
    arrange();
}

frmListEditor::~frmListEditor() {
    // Unloading the window keeps the grid's layout for the next opening.
    m_gridLayout->save();
}

// Runs once, from the constructor. Names matter here: arrange finds the boxes and buttons by them,
// and connectCommand builds the handler's name from them.
void frmListEditor::buildControls() {
    m_adodcList = new DataControl(QStringLiteral("adodcList"), this);

    // The grid owns its model chain: the list's rows reach it through the yes/no model and the caption
    // proxy, so the one connection to its current row, made here, follows every rebinding.
    m_ssugList = new BoundGrid(this);
    m_ssugList->setObjectName(QStringLiteral("ssugList"));
    m_ssugList->setAccessibleName(m_spec.caption);
    m_gridModel = new ListGridModel(this);
    m_ssugList->setSourceModel(m_gridModel);
    styleListGrid(*m_ssugList);
    // The layout keeper applies its header state to the grid's captions; it saves the layout whenever
    // the window hides or closes.
    m_gridLayout = new GridHeaderLayout(
        m_ssugList, m_spec.layoutListName,
        defaultListBand(m_spec, twips::fromPixels(m_ssugList->horizontalHeader()->defaultSectionSize())),
        this);
    m_gridLayout->apply();
    connectHandler(m_ssugList, &BoundGrid::currentSourceRowChanged, this, &frmListEditor::onGridRowActivated,
                   QStringLiteral("ssugList_AfterRowActivate"));

    // Buttons the other kind would have are simply absent from m_buttons. A lookup then gives
    // null, which SetListEditStatus and arrange skip.
    if (isEditList(m_spec)) {
        connectCommand(addButton(QStringLiteral("cmdAdd"), QStringLiteral("Add")),
                       &frmListEditor::cmdAdd_Click);
        connectCommand(addButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete")),
                       &frmListEditor::cmdDelete_Click);
        connectCommand(addButton(QStringLiteral("cmdEdit"), QStringLiteral("Edit")),
                       &frmListEditor::cmdEdit_Click);
        connectCommand(addButton(QStringLiteral("cmdSave"), QStringLiteral("Save")),
                       &frmListEditor::cmdSave_Click);
        connectCommand(addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel")),
                       &frmListEditor::cmdCancel_Click);
    } else {
        connectCommand(addButton(QStringLiteral("cmdShow"), QStringLiteral("Show")),
                       &frmListEditor::cmdShow_Click);
        // Hide shares the name and handler of Delete; cmdDelete_Click tells them apart by the
        // list's kind.
        connectCommand(addButton(QStringLiteral("cmdDelete"), QStringLiteral("Hide")),
                       &frmListEditor::cmdDelete_Click);
    }

    m_fraRecord = new QFrame(this);
    m_fraRecord->setObjectName(QStringLiteral("fraRecord"));
    // Labels and boxes are appended in field order, so position i in m_boxes belongs to field i of
    // the spec; loading, showing and saving all rely on that.
    for (const ListEditorField& field : m_spec.fields) {
        auto* label = new QLabel(field.label, m_fraRecord);
        label->setObjectName(QStringLiteral("lblFieldLabel"));
        auto* box = new QLineEdit(m_fraRecord);
        box->setObjectName(field.textBoxName);
        const QRect boxRect = twipsToPixels(field.textRect);
        box->setGeometry(boxRect);
        // The designed label was measured for another typeface: never cut its text (the descenders of
        // "Allergy:" included), and stand it level with its box.
        QRect labelRect = twipsToPixels(field.labelRect);
        labelRect.setWidth(qMax(labelRect.width(), label->sizeHint().width()));
        labelRect.setHeight(qMax(labelRect.height(), label->sizeHint().height()));
        // Moving the centre comes after the growth. The x centre is the label's own, so the left
        // edge stays where it was designed and extra width goes to the right.
        labelRect.moveCenter(QPoint(labelRect.center().x(), boxRect.center().y()));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setGeometry(labelRect);
        label->setBuddy(box);
        m_labels.append(label);
        m_boxes.append(box);
    }

    m_line1 = new QFrame(this);
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line1->setFrameShape(QFrame::HLine);
    m_line1->setFrameShadow(QFrame::Sunken);

    connectCommand(addButton(QStringLiteral("cmdClose"), QStringLiteral("Close")),
                   &frmListEditor::cmdClose_Click);
    // Enter presses the default button: Add or Show while browsing, Save while editing.
    makeDefault(m_buttons.value(isEditList(m_spec) ? QStringLiteral("cmdAdd") : QStringLiteral("cmdShow")));
}

QPushButton* frmListEditor::addButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // In a dialog, push buttons are auto-default unless told otherwise, and one with the focus
    // would take over the default that makeDefault assigns.
    button->setAutoDefault(false);
    m_buttons.insert(name, button);
    return button;
}

void frmListEditor::connectCommand(QPushButton* button, void (frmListEditor::*command)()) {
    // Reads the object name, so the button has to be named first, as addButton does.
    connectHandler(button, &QPushButton::clicked, this, command,
                   button->objectName() + QStringLiteral("_Click"));
}

void frmListEditor::makeDefault(QPushButton* button) {
    for (QPushButton* b : std::as_const(m_buttons))
        b->setDefault(b == button);
}

// May be null before RebindList has attached a result set, so callers test it.
ResultSet* frmListEditor::list() const {
    return m_adodcList->Recordset();
}

QString frmListEditor::layoutFilePath() const {
    return m_gridLayout->path();
}

// --- opening -------------------------------------------------------------------------------------------

void frmListEditor::ShowForm(QWidget* p_frmOwner) {
    load();
    showModal(*this, p_frmOwner);
}

// Reads the list afresh for each opening by closing a result set left open and running the command
// again.
void frmListEditor::load() {
    WaitCursor wait;
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(m_spec.listCommand))
        de.close(m_spec.listCommand);
    de.run(m_spec.listCommand);
    RebindList();
    for (int i = 0; i < m_spec.fields.size(); ++i) {
        const int size = schema::maxLength(m_spec.table, m_spec.fields[i].column);
        // The schema's column length limits typing. Where it gives none, 32767, the line edit's
        // own default, applies.
        m_boxes[i]->setMaxLength(size > 0 ? size : 32767);
    }
    // The list has just been read; from here on only a successful write sets the flag.
    RefreshNeeded = false;
}

// The order counts: setUpGrid restores the saved column widths, arrange then stretches one column
// to fill the grid, and moveComplete selects the current row and fills the boxes.
void frmListEditor::RebindList() {
    ResultSet& rows = deBrevoroPC::instance().rs(m_spec.listCommand);
    if (!rows.isOpen())
        return;
    m_adodcList->setRecordset(&rows);
    // After a delete or a hide the result set is the same object, and setting it again would reset
    // the model for nothing.
    if (m_gridModel->sourceModel() != &rows)
        m_gridModel->setSourceModel(&rows);
    setUpGrid();
    arrange();
    moveComplete();
}

// --- modes ---------------------------------------------------------------------------------------------

void frmListEditor::SetListEditStatus(int mode) {
    ResultSet* rows = list();
    // A mode outside the range from Browse to Add is ignored, as is a call made before the list is
    // open; the window then keeps its state.
    if (!rows || !rows->isOpen() || mode < Browse || mode > Add)
        return;
    const bool hasRows = rows->recordCount() >= 1;
    const bool browse = mode == Browse;
    m_mode = Mode(mode);
    auto show = [this](const char* name, bool visible) {
        if (QPushButton* b = m_buttons.value(QLatin1String(name)))
            b->setVisible(visible);
    };
    // Browsing an empty list leaves nothing to show in the frame, but Add needs it even then.
    m_fraRecord->setVisible(browse ? hasRows : true);
    // A locked grid keeps the current row from changing while its texts are being edited.
    m_ssugList->setEnabled(browse);
    for (QLineEdit* box : std::as_const(m_boxes))
        box->setEnabled(!browse);
    show("cmdAdd", browse);
    show("cmdDelete", browse && hasRows);
    show("cmdEdit", browse && hasRows);
    show("cmdShow", browse && hasRows);
    show("cmdSave", !browse);
    show("cmdCancel", !browse);
    // Close waits for Save or Cancel; the title bar remains available and goes through closeEvent.
    m_buttons.value(QStringLiteral("cmdClose"))->setEnabled(browse);
}

// Brings the window in line with the result set's current row after any move. It ends in Browse,
// so calling it also ends an edit and replaces whatever was typed.
void frmListEditor::moveComplete() {
    ResultSet* rows = list();
    if (!rows)
        return;
    showCurrentRow();
    const int row = rows->currentRow();
    // Selecting the row makes the grid report a row change. The flag lets onGridRowActivated
    // ignore it, which would otherwise call back into this method.
    m_syncingGrid = true;
    if (row >= 0 && row < rows->recordCount())
        m_ssugList->selectionModel()->setCurrentIndex(m_ssugList->model()->index(row, shownGridColumn()),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    else
        m_ssugList->selectionModel()->clear();
    m_syncingGrid = false;
    SetListEditStatus(Browse);
}

int frmListEditor::shownGridColumn() const {
    // The grid's keys move from its current cell, and from a cell in a hidden column (the key) they go
    // nowhere: the current cell stays in the column the user is in, else the first one shown.
    const QHeaderView& header = *m_ssugList->horizontalHeader();
    const int current = m_ssugList->currentIndex().column();
    if (current >= 0 && !header.isSectionHidden(current))
        return current;
    // Sections can be dragged, so the search follows the order on screen: if field 2 was moved to
    // the front and is shown, visual position 0 gives column 2.
    for (int visual = 0; visual < header.count(); ++visual)
        if (!header.isSectionHidden(header.logicalIndex(visual)))
            return header.logicalIndex(visual);
    return 0;
}

void frmListEditor::showCurrentRow() {
    ResultSet* rows = list();
    // Before the first or after the last row, as in an empty list, the boxes are cleared.
    const bool onRow = rows && !rows->bof() && !rows->eof();
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(onRow ? rows->field(m_spec.fields[i].column).toString() : QString());
}

void frmListEditor::onGridRowActivated(int row) {
    ResultSet* rows = list();
    // Row changes count only when the user makes them while browsing; those caused by moveComplete
    // or arriving during an edit are dropped.
    if (m_syncingGrid || row < 0 || !rows || m_mode != Browse)
        return;
    rows->setCurrentRow(row);
    moveComplete();
}

QStringList frmListEditor::typedTexts() const {
    QStringList texts;
    for (const QLineEdit* box : m_boxes)
        texts.append(box->text());
    return texts;
}

// --- commands ------------------------------------------------------------------------------------------

void frmListEditor::cmdAdd_Click() {
    // The new row lives in the boxes until Save writes it.
    for (QLineEdit* box : std::as_const(m_boxes))
        box->clear();
    // The mode comes first because it enables the boxes, and a disabled box can't take the focus.
    // The result set's current row isn't moved, so Cancel can return to it.
    SetListEditStatus(Add);
    makeDefault(m_buttons.value(QStringLiteral("cmdSave")));
    m_boxes.first()->setFocus();
}

void frmListEditor::cmdEdit_Click() {
    // The boxes already hold the current row's texts from the last moveComplete.
    SetListEditStatus(Edit);
    makeDefault(m_buttons.value(QStringLiteral("cmdSave")));
    m_boxes.first()->setFocus();
}

void frmListEditor::cmdSave_Click() {
    ResultSet* rows = list();
    if (!rows || m_mode == Browse)
        return;
    const QStringList texts = typedTexts();
    const ListEntryCheck check = checkListEntry(m_spec, texts);
    // The window stays in its mode with the typed texts in place, so the user can fill the blank
    // box and save again.
    if (check.outcome == ListEntryCheck::Outcome::Silent)
        return;
    if (check.outcome == ListEntryCheck::Outcome::Refused) {
        msgBox(check.message, PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Save Error"), this);
        m_boxes[check.field]->setFocus();
        return;
    }

    // Written from the typed texts alone, in one transaction that may run again whole (a server may end
    // it as a deadlock's victim); an added row joins the list once it is stored.
    DbConnection& connection = deBrevoroPC::instance().BrevoroConnPC();
    try {
        // The texts are stored as typed: the check trims only its own copy, so leading and
        // trailing spaces are kept.
        if (m_mode == Add) {
            QVariantMap values;
            for (int i = 0; i < texts.size(); ++i)
                values.insert(m_spec.fields[i].column, texts[i]);
            qint64 added = 0;
            // A repeated run assigns the key again, so after the call it belongs to the run that
            // was committed.
            connection.runTransaction([&] { added = insertRow(connection, rows->updateTable(), values); });
            rows->appendStoredRow(added); // the new row becomes the current row
        } else {
            const int row = rows->currentRow();
            QVariantList stored;
            for (const ListEditorField& field : m_spec.fields)
                stored.append(rows->value(row, field.column));
            // Fields left alone are not written. If nothing changed, the save still goes through
            // and returns to Browse.
            const QList<int> changed = changedListFields(texts, stored);
            // Both names of a row are written together or not at all; a second run writes the same texts.
            QList<int> written;
            try {
                connection.runTransaction([&] {
                    for (int i : changed) {
                        rows->setValue(row, m_spec.fields[i].column, texts[i]);
                        // Noted only after setValue returns, so the list holds just the fields
                        // that were really set. A second run may add an index twice, which does no
                        // harm when the old values are put back.
                        written.append(i);
                    }
                });
            } catch (...) {
                // The database undoes the transaction, but the row held in memory has to be put
                // back by hand. If the last name was set and the first name failed, only index 0
                // is listed and only the last name is restored.
                for (int i : written)
                    rows->setCachedValue(row, rows->fieldIndex(m_spec.fields[i].column), stored[i]);
                throw;
            }
        }
    } catch (BrevoroError& error) {
        // Returning here leaves the mode and the typed texts unchanged, so the user can try again
        // or cancel.
        reportWriteFailure(kSaveFailure, QStringLiteral("cmdSave_Click"), error);
        return;
    }
    // Comes before the focus change because returning to Browse is what makes Add visible again.
    moveComplete();
    makeDefault(m_buttons.value(QStringLiteral("cmdAdd")));
    m_buttons.value(QStringLiteral("cmdAdd"))->setFocus();
    RefreshNeeded = true;
}

void frmListEditor::cmdCancel_Click() {
    ResultSet* rows = list();
    // With rows, the current one is shown again in boxes and grid; an empty list only needs its
    // boxes cleared. The explicit change to Browse below serves that second case.
    if (rows && rows->recordCount() >= 1)
        moveComplete();
    else
        showCurrentRow();
    SetListEditStatus(Browse);
    makeDefault(m_buttons.value(QStringLiteral("cmdAdd")));
    m_buttons.value(QStringLiteral("cmdAdd"))->setFocus();
}

void frmListEditor::cmdDelete_Click() {
    if (!isEditList(m_spec)) {
        if (msgBox(QStringLiteral("Are you sure you want to hide this record?"), PromptButtons::OkCancel,
                   PromptIcon::Question, kProgramTitle, this) != PromptAnswer::Ok)
            return;
        markHidden(true);
        return;
    }
    if (msgBox(QStringLiteral("Are you sure you want to delete this record?"), PromptButtons::OkCancel,
               PromptIcon::Question, kProgramTitle, this) != PromptAnswer::Ok)
        return;
    ResultSet* rows = list();
    // The answer may come with no current row, and then there is nothing to delete.
    if (!rows || rows->bof() || rows->eof())
        return;
    try {
        rows->deleteCurrent(); // the following row becomes current
    } catch (BrevoroError& error) {
        reportWriteFailure(kDeleteFailure, QStringLiteral("cmdDelete_Click"), error);
        return;
    }
    // Deleting the last row leaves the position past the end. With three rows, deleting the third
    // leaves two, and the second becomes current; when no row is left, the move is skipped and
    // RebindList clears the display.
    if (rows->recordCount() > 0 && rows->eof())
        rows->moveLast();
    RebindList();
    RefreshNeeded = true;
    m_buttons.value(QStringLiteral("cmdAdd"))->setFocus();
}

void frmListEditor::cmdShow_Click() {
    markHidden(false);
}

// Serves both Hide and Show by writing the hidden mark of the current row; the row itself stays in
// the list.
void frmListEditor::markHidden(bool hidden) {
    ResultSet* rows = list();
    if (!rows || rows->bof() || rows->eof())
        return;
    try {
        rows->setField(col::Hidden_BT, hidden);
    } catch (BrevoroError& error) {
        reportWriteFailure(hidden ? kHideFailure : kShowFailure,
                           hidden ? QStringLiteral("cmdDelete_Click") : QStringLiteral("cmdShow_Click"),
                           error);
        return;
    }
    // Moves on so that repeated clicks work down the list; at the end it stays on the last row.
    rows->moveNext();
    if (rows->eof())
        rows->moveLast();
    RebindList();
    RefreshNeeded = true;
}

void frmListEditor::cmdClose_Click() {
    if (!isEditList(m_spec)) {
        // The pick list that leaves hidden names out reads them again.
        deBrevoroPC& de = deBrevoroPC::instance();
        // An open result set is closed first so that the command runs again and picks up the
        // changed marks.
        if (de.isOpen(cmd::Usernames))
            de.close(cmd::Usernames);
        de.run(cmd::Usernames);
    }
    hide();
}

void frmListEditor::reportWriteFailure(const QString& sentence, const QString& procedure,
                                       const BrevoroError& error) {
    // Joins the handler and the error's own source with a dot, giving text that begins with
    // cmdSave_Click, for example.
    const QString source = procedure + u'.' + error.source();
    msgBox(wrappedDescription(sentence, error.description(), error.number(), source,
                              deBrevoroPC::instance().BrevoroConnPC().errors()),
           PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
}

// --- closing -------------------------------------------------------------------------------------------

void frmListEditor::closeEvent(QCloseEvent* event) {
    // Closed from the title bar, also while editing: what was typed and not saved is dropped.
    if (m_mode != Browse)
        cmdCancel_Click();
    event->accept();
    // Ends the dialog explicitly, since reject is overridden to do nothing and can't be relied on
    // to close it.
    done(QDialog::Rejected);
}

void frmListEditor::reject() {
    // Esc does nothing: the window has no cancel button, and Close is the way out.
}

// --- grid and geometry ---------------------------------------------------------------------------------

void frmListEditor::setUpGrid() {
    // The layout file, else the default layout; either way the file then holds what the grid shows.
    m_gridLayout->apply();
    // Saved before arrange runs, so this write holds the layout's own width for the stretching
    // column.
    m_gridLayout->save();
}

void frmListEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrange();
}

// Works in outer twips: the client size is converted and the fixed allowance added, the reverse of
// what the constructor does for the minimum size.
void frmListEditor::arrange() {
    const QSize outer(twips::fromPixels(width()) + kFrameAllowanceWidth,
                      twips::fromPixels(height()) + kFrameAllowanceHeight);
    QHeaderView& header = *m_ssugList->horizontalHeader();
    const ResultSet* rows = list();
    // Before the list is attached there is no field to look up; -1 then keeps the column step at
    // the end from running.
    int stretch = -1;
    int others = 0;
    if (rows) {
        stretch = rows->fieldIndex(m_spec.stretchColumn);
        // Hidden columns take no room and are left out. The sum covers the widths the sections
        // have now, including those the user dragged.
        for (int c = 0; c < header.count(); ++c)
            if (c != stretch && !header.isSectionHidden(c))
                others += twips::fromPixels(header.sectionSize(c));
    }
    const ListEditorPlacement placement = arrangeListEditor(m_spec, outer, others);
    // Matches placements to widgets by name; a name without a widget is passed over.
    for (auto it = placement.controls.cbegin(); it != placement.controls.cend(); ++it) {
        if (it.key() == QLatin1String("ssugList"))
            m_ssugList->setGeometry(twipsToPixels(*it));
        else if (it.key() == QLatin1String("fraRecord"))
            m_fraRecord->setGeometry(twipsToPixels(*it));
        else if (QPushButton* button = m_buttons.value(it.key()))
            button->setGeometry(twipsToPixels(*it));
    }
    for (QLineEdit* box : std::as_const(m_boxes))
        box->setGeometry(twipsToPixels(placement.textBoxes.value(box->objectName())));
    const QLine& line = placement.line;
    // The line widget is 30 twips high, centred on the computed height: a line at 3160 covers 3145
    // to 3175.
    m_line1->setGeometry(twipsToPixels(QRect(line.x1(), line.y1() - 15, line.x2() - line.x1(), 30)));
    // In a grid too narrow for its other columns the computed width is zero or less, and the
    // column keeps the width it has.
    if (stretch >= 0 && placement.stretchColumnWidth > 0)
        header.resizeSection(stretch, twips::toPixels(placement.stretchColumnWidth));
}

} // namespace brevoro
