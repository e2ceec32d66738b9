#include "desktop/codes/CodeTableWindow.h"

#include "common/ColumnValues.h"
#include "common/Database.h"
#include "common/Error.h"
#include "common/Schema.h"
#include "desktop/codes/CodeGridModel.h"
#include "desktop/codes/CodeTableActions.h"
#include "desktop/core/BoundGrid.h"
#include "desktop/core/EscapeKey.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/GridHeaderLayout.h"
#include "desktop/core/GridHeaderStyle.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/Twips.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace brevoro {

namespace {

const QString kSyncCaption = QStringLiteral("Synch");

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int widthTwips) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumWidth(widthTwips / twips::kPerPixel);
    b->setAutoDefault(false);
    return b;
}

QLabel* boldLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblFieldLabel"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The program's executable name without its extension, the title of the in-use count.
QString executableTitle() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("brevoro_desktop") : name;
}

GridBand defaultBand(const CodeTableDefinition& def) {
    GridBand band;
    for (const CodeGridColumn& column : def.defaultColumns)
        band.columns.append({column.field, column.caption, column.widthTwips, false});
    for (const QString& field : def.hiddenColumns)
        band.columns.append({field, field, 1000, true});
    return band;
}

} // namespace

CodeTableWindow::CodeTableWindow(const CodeTableDefinition& definition) : m_def(definition) {
    setObjectName(m_def.windowName);
    setWindowTitle(m_def.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // Esc does nothing in any mode: the window has no cancel button, Close is the way out, and an add or
    // edit is left only through Save or Cancel.
    ignoreEscape(*this);
    buildControls();
    m_rows = new CodeGridModel(m_def, this);
    ssugList->setSourceModel(m_rows);
    m_layout = new GridHeaderLayout(ssugList, m_def.layoutFile, defaultBand(m_def), this);
    // The windows never become smaller than 10305 by 6600 twips.
    setMinimumSize(10305 / twips::kPerPixel, 6600 / twips::kPerPixel);
    resize(10305 / twips::kPerPixel, 6600 / twips::kPerPixel);
}

CodeTableWindow::~CodeTableWindow() {
    // Unloading keeps the grid's layout for the next opening; a failure to write it is ignored.
    m_layout->save();
    if (m_def.isFavourites() && m_def.marksFavouritesChanged && m_blnFavoritesChanged) {
        try {
            codes::markFavouritesChanged();
        } catch (const BrevoroError& e) {
            reportUnhandledError(e, nullptr);
        }
    }
}

void CodeTableWindow::buildControls() {
    ssugList = new BoundGrid(this);
    ssugList->setObjectName(QStringLiteral("ssugList"));
    ssugList->setAccessibleName(m_def.caption);
    ssugList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ssugList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ssugList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ssugList->verticalHeader()->setDefaultSectionSize(ssugList->fontMetrics().height() + 6);
    ssugList->horizontalHeader()->setSectionsMovable(true);
    // A header click sorts what the grid shows; the shared list keeps its own order for the charge
    // window's pick lists.
    ssugList->setHeaderSorting(true);
    gridheaderstyle::apply(*ssugList->horizontalHeader(), QStringLiteral("padding: 2px;"));
    QFont gridFont = ssugList->font();
    gridFont.setBold(true);
    gridFont.setPointSize(9);
    ssugList->setFont(gridFont);
    ssugList->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);
    QFont headerFont = gridFont;
    headerFont.setBold(false);
    headerFont.setPointSize(11);
    ssugList->horizontalHeader()->setFont(headerFont);

    cmdAdd = button(this, QStringLiteral("cmdAdd"), QStringLiteral("Add"), 720);
    cmdDelete = button(this, QStringLiteral("cmdDelete"), QStringLiteral("Delete"), 720);
    cmdEdit = button(this, QStringLiteral("cmdEdit"), QStringLiteral("Edit"), 840);
    cmdSave = button(this, QStringLiteral("cmdSave"), QStringLiteral("Save"), 840);
    cmdCancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 840);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(cmdAdd);
    buttonRow->addWidget(cmdDelete);
    buttonRow->addWidget(cmdEdit);
    buttonRow->addWidget(cmdSave);
    if (m_def.isFavourites()) {
        cmdSync = button(this, QStringLiteral("cmdSync"), QStringLiteral("Sync"), 840);
        buttonRow->addWidget(cmdSync);
    }
    buttonRow->addWidget(cmdCancel);
    if (m_def.isFavourites()) {
        cmdUnSync = button(this, QStringLiteral("cmdUnSync"), QStringLiteral("Un-Sync"), 840);
        cmdSyncAll = button(this, QStringLiteral("cmdSyncAll"), QStringLiteral("Sync All"), 840);
        cmdUnSyncAll = button(this, QStringLiteral("cmdUnSyncAll"), QStringLiteral("Sync None"), 1080);
        buttonRow->addWidget(cmdUnSync);
        buttonRow->addWidget(cmdSyncAll);
        buttonRow->addWidget(cmdUnSyncAll);
    }
    if (!m_def.sendButton.isEmpty()) {
        cmdSend = button(this, m_def.sendButton, m_def.sendButtonCaption, 2040);
        buttonRow->addWidget(cmdSend);
    }
    buttonRow->addStretch(1);
    txtYear = new QLineEdit(this);
    txtYear->setObjectName(QStringLiteral("txtYear"));
    txtYear->setAccessibleName(QStringLiteral("Year"));
    txtYear->hide();

    fraRecord = new QFrame(this);
    fraRecord->setObjectName(QStringLiteral("fraRecord"));
    auto* record = new QGridLayout(fraRecord);
    record->setContentsMargins(8, 4, 8, 4);
    txtCode = new QLineEdit(fraRecord);
    txtCode->setObjectName(m_def.codeBox);
    // The widest code the column takes stays in view as typed.
    txtCode->setMinimumWidth(2295 / twips::kPerPixel);
    txtDescription = new QLineEdit(fraRecord);
    txtDescription->setObjectName(m_def.descBox);
    // Each box is named by the label beside it, which a screen reader says on entering the box.
    lblCode = boldLabel(fraRecord, m_def.codeLabel);
    lblCode->setBuddy(txtCode);
    lblDescription = boldLabel(fraRecord, m_def.descLabel);
    lblDescription->setBuddy(txtDescription);
    record->addWidget(lblCode, 0, 0);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(txtCode);
    if (m_def.isFavourites()) {
        chkSync = new QCheckBox(fraRecord);
        chkSync->setObjectName(QStringLiteral("chkSync"));
        chkSync->setEnabled(false);
        chkSync->setAccessibleName(kSyncCaption);
        chkSync->setAccessibleDescription(QStringLiteral("Written to the handheld at the next HotSync"));
        auto* syncLabel = new QLabel(kSyncCaption, fraRecord);
        syncLabel->setObjectName(QStringLiteral("Label1"));
        syncLabel->setBuddy(chkSync);
        QFont font = syncLabel->font();
        font.setBold(true);
        syncLabel->setFont(font);
        codeRow->addSpacing(20);
        codeRow->addWidget(chkSync);
        codeRow->addWidget(syncLabel);
    }
    codeRow->addStretch(1);
    record->addLayout(codeRow, 0, 1);
    record->addWidget(lblDescription, 1, 0);
    record->addWidget(txtDescription, 1, 1);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setLineWidth(2);

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setMaxLength(510);
    txtSearch->setMaximumWidth(4215 / twips::kPerPixel);
    cmdGo = button(this, QStringLiteral("cmdGo"), QStringLiteral("Search"), 975);
    cmdReset = button(this, QStringLiteral("cmdReset"), QStringLiteral("Reset"), 735);
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"), 1080);
    QLabel* searchLabel = boldLabel(this, QStringLiteral("Search:"));
    searchLabel->setBuddy(txtSearch);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cmdGo);
    searchRow->addWidget(cmdReset);
    searchRow->addStretch(1);
    searchRow->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(ssugList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 0, 0);
    buttons->addLayout(buttonRow);
    layout->addLayout(buttons);
    layout->addWidget(fraRecord);
    layout->addWidget(Line1);
    auto* search = new QHBoxLayout;
    search->setContentsMargins(8, 0, 0, 0);
    search->addLayout(searchRow);
    layout->addLayout(search);

    cmdEdit->hide();
    cmdSave->hide();
    cmdCancel->hide();
    cmdReset->hide();
    if (m_def.sendButtonFollowsMode)
        cmdSend->hide();
    makeDefault(cmdAdd);

    const auto on = [this](QPushButton* button, void (CodeTableWindow::*member)(), const QString& name) {
        connectHandler(button, &QPushButton::clicked, this, member, name);
    };
    on(cmdAdd, &CodeTableWindow::cmdAdd_Click, QStringLiteral("cmdAdd_Click"));
    on(cmdEdit, &CodeTableWindow::cmdEdit_Click, QStringLiteral("cmdEdit_Click"));
    on(cmdSave, &CodeTableWindow::cmdSave_Click, QStringLiteral("cmdSave_Click"));
    on(cmdCancel, &CodeTableWindow::cmdCancel_Click, QStringLiteral("cmdCancel_Click"));
    on(cmdDelete, &CodeTableWindow::cmdDelete_Click, QStringLiteral("cmdDelete_Click"));
    on(cmdGo, &CodeTableWindow::cmdGo_Click, QStringLiteral("cmdGo_Click"));
    on(cmdReset, &CodeTableWindow::cmdReset_Click, QStringLiteral("cmdReset_Click"));
    on(cmdClose, &CodeTableWindow::cmdClose_Click, QStringLiteral("cmdClose_Click"));
    if (cmdSend)
        on(cmdSend, &CodeTableWindow::cmdSend_Click, QStringLiteral("cmdSend_Click"));
    if (m_def.isFavourites()) {
        connectHandler(
            cmdSync, &QPushButton::clicked, this, [this] { syncSelected(true); },
            QStringLiteral("cmdSync_Click"));
        connectHandler(
            cmdUnSync, &QPushButton::clicked, this, [this] { syncSelected(false); },
            QStringLiteral("cmdUnSync_Click"));
        connectHandler(
            cmdSyncAll, &QPushButton::clicked, this, [this] { syncAll(true); },
            QStringLiteral("cmdSyncAll_Click"));
        connectHandler(
            cmdUnSyncAll, &QPushButton::clicked, this, [this] { syncAll(false); },
            QStringLiteral("cmdUnSyncAll_Click"));
    }
    connectHandler(
        txtCode, &QLineEdit::textChanged, this,
        [this] {
            if (!m_filling)
                m_blnCodeChanged = true;
        },
        QStringLiteral("txtCode_Change"));
    connectHandler(
        txtSearch, &QLineEdit::textChanged, this, [this] { makeDefault(cmdGo); },
        QStringLiteral("txtSearch_Change"));
    // The grid keeps its model chain for its whole life, so this one connection follows every click.
    connectHandler(ssugList, &BoundGrid::currentSourceRowChanged, this, &CodeTableWindow::currentRowChanged,
                   QStringLiteral("ssugList_RowColChange"));
    connectHandler(ssugList, &QTableView::clicked, this, &CodeTableWindow::gridClicked,
                   QStringLiteral("ssugList_Click"));
}

void CodeTableWindow::makeDefault(QPushButton* target) {
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setDefault(b == target);
}

ResultSet* CodeTableWindow::shown() const {
    return adodcList.Recordset();
}

bool CodeTableWindow::hasRows() const {
    return shown() && shown()->isOpen() && shown()->recordCount() > 0;
}

void CodeTableWindow::ShowForm(QWidget* p_frmOwner) {
    prepare();
    showModal(*this, p_frmOwner);
}

void CodeTableWindow::prepare() {
    WaitCursor wait;
    runListCommand();
    m_blnSelectActiveRow = true;
    RebindList(deBrevoroPC::instance().rs(m_def.listCommand));
    txtCode->setMaxLength(schema::maxLength(m_def.table, m_def.codeField));
    txtDescription->setMaxLength(schema::maxLength(m_def.table, m_def.descField));
    RefreshNeeded = false;
}

void CodeTableWindow::runListCommand() {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(m_def.listCommand))
        de.close(m_def.listCommand);
    de.open(m_def.listCommand);
}

void CodeTableWindow::RebindList(ResultSet& set) {
    if (!set.isOpen())
        return;
    adodcList.setRecordset(&set);
    if (m_rows->sourceModel() != &set) {
        m_rows->setSourceModel(&set);
        // The layout file is read again at every new binding, or the default written when there is none.
        m_layout->apply();
        m_layout->save();
    }
    // Every binding follows a fresh run of its command: the first row the grid shows is current, in
    // whatever order the user sorted the grid.
    placeCurrentRow(ssugList->firstSourceRow());
    if (m_blnSelectActiveRow)
        selectActiveRow();
    fillRecordBoxes();
    SetMode(Mode::Browse);
    arrangeColumns();
}

void CodeTableWindow::placeCurrentRow(int row) {
    ResultSet* set = shown();
    const QScopedValueRollback placing(m_placing, true);
    if (set && row >= 0 && row < set->recordCount()) {
        set->setCurrentRow(row);
        if (m_rows->sourceModel() == set)
            ssugList->setCurrentSourceRow(row);
    } else {
        ssugList->setCurrentSourceRow(-1);
    }
}

void CodeTableWindow::selectActiveRow() {
    m_blnSelectActiveRow = false;
    const QModelIndex current = ssugList->currentIndex();
    if (current.isValid())
        ssugList->selectionModel()->select(current,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CodeTableWindow::ReloadList() {
    rerunList();
    ssugList->clearSelection();
}

void CodeTableWindow::rerunList() {
    adodcList.unbind();
    runListCommand();
    RebindList(deBrevoroPC::instance().rs(m_def.listCommand));
}

// The user moved the current row (a click, the arrow keys): the window shows that row in browse mode.
void CodeTableWindow::currentRowChanged(int row) {
    ResultSet* set = shown();
    if (m_placing || !set || row < 0)
        return;
    set->setCurrentRow(row);
    if (m_blnSelectActiveRow)
        selectActiveRow();
    moveComplete();
}

// Every change of the current row returns the window to browse mode with the row's values.
void CodeTableWindow::moveComplete() {
    fillRecordBoxes();
    SetMode(Mode::Browse);
}

void CodeTableWindow::fillRecordBoxes() {
    ResultSet* set = shown();
    const bool onRow = set && set->isOpen() && !set->bof() && !set->eof();
    showEntry(onRow ? codes::entryOfRow(m_def, *set, set->currentRow()) : codes::CodeEntry{});
    if (chkSync)
        chkSync->setChecked(onRow && set->field(m_def.syncField).toInt() != 0);
}

void CodeTableWindow::showEntry(const codes::CodeEntry& entry) {
    const QScopedValueRollback filling(m_filling, true);
    txtCode->setText(entry.values[codes::CodeEntry::Code]);
    txtDescription->setText(entry.values[codes::CodeEntry::Description]);
    txtYear->setText(entry.values[codes::CodeEntry::Year]);
}

codes::CodeEntry CodeTableWindow::typedEntry() const {
    return {{txtCode->text(), txtDescription->text(), txtYear->text()}};
}

void CodeTableWindow::SetMode(Mode mode) {
    if (!shown() || !shown()->isOpen())
        return;
    m_mode = mode;
    // Every mode starts with an empty search box and no search pending: the words of a search done are
    // not left to look like a search still to run, and Reset goes with them.
    m_search = CodeWindowSearch::None;
    txtSearch->clear();
    applyControls();
}

void CodeTableWindow::applyControls() {
    const CodeWindowControls c = controlsFor({m_mode, hasRows(), m_search}, m_def);
    fraRecord->setVisible(c.recordFrameVisible);
    ssugList->setEnabled(c.gridEnabled);
    txtCode->setEnabled(c.boxesEnabled);
    txtDescription->setEnabled(c.boxesEnabled);
    cmdAdd->setVisible(c.addVisible);
    cmdDelete->setVisible(c.deleteVisible);
    cmdEdit->setVisible(c.editVisible);
    cmdSave->setVisible(c.saveVisible);
    cmdCancel->setVisible(c.cancelVisible);
    cmdClose->setEnabled(c.closeEnabled);
    cmdGo->setEnabled(c.searchEnabled);
    cmdReset->setVisible(c.resetVisible);
    txtSearch->setEnabled(c.searchEnabled);
    if (cmdSend)
        cmdSend->setVisible(c.sendVisible);
    if (m_def.isFavourites()) {
        for (QPushButton* b : {cmdSync, cmdUnSync, cmdSyncAll, cmdUnSyncAll})
            b->setVisible(c.syncVisible);
    }
}

void CodeTableWindow::markChanged() {
    if (m_def.marksFavouritesChanged)
        m_blnFavoritesChanged = true;
}

void CodeTableWindow::cmdAdd_Click() {
    if (!shown() || !shown()->isOpen())
        return;
    showEntry({});
    if (chkSync)
        chkSync->setChecked(false);
    SetMode(Mode::Add);
    makeDefault(cmdSave);
    txtCode->setFocus();
    txtYear->setText(QString::number(kCodeSetYear));
    m_editKey = 0;
    m_started = {};
    m_blnCodeChanged = false;
    markChanged();
}

void CodeTableWindow::cmdEdit_Click() {
    ResultSet* set = shown();
    if (!set || set->bof() || set->eof())
        return;
    // The edit starts from the row as the list holds it, whatever the boxes showed.
    fillRecordBoxes();
    m_editKey = set->rowKey(set->currentRow());
    m_started = typedEntry();
    SetMode(Mode::Edit);
    makeDefault(cmdSave);
    txtCode->setFocus();
    txtYear->setText(QString::number(kCodeSetYear));
    m_blnCodeChanged = false;
    markChanged();
}

void CodeTableWindow::cmdSave_Click() {
    try {
        save();
    } catch (BrevoroError& e) {
        // The window stays as the failure found it: mode, typed values and pending change.
        e.setSource(QStringLiteral("cmdSave_Click.") + e.source());
        const QString text = wrappedDescription(
            QStringLiteral("An unexpected error occurred when saving the record:"), e.description(),
            e.number(), e.source(), deBrevoroPC::instance().BrevoroConnPC().errors());
        msgBox(text, PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
}

void CodeTableWindow::save() {
    WaitCursor wait;
    const codes::CodeEntry typed = typedEntry();
    const QString& code = typed.values[codes::CodeEntry::Code];
    if (code.isEmpty()) {
        msgBox(m_def.emptyCodeMessage, PromptButtons::Ok, PromptIcon::Information,
               QStringLiteral("Required Fields"), this);
        txtCode->setFocus();
        return;
    }
    if (typed.values[codes::CodeEntry::Description].isEmpty()) {
        msgBox(m_def.emptyDescMessage, PromptButtons::Ok, PromptIcon::Information,
               QStringLiteral("Required Fields"), this);
        txtDescription->setFocus();
        return;
    }
    const bool codeChanged = m_blnCodeChanged;
    if (codeChanged && codes::isDuplicate(m_def, code)) {
        msgBox(QStringLiteral("The code ") + code + QStringLiteral(" already exists, code will not be saved"),
               PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Duplicate Record"), this);
        cancelPendingChange();
        return;
    }
    if (m_mode == Mode::Edit && !confirmOverwrites(typed))
        return;

    ResultSet& set = *shown();
    bool completed = false;
    try {
        writeEntry(set, typed, m_def.isFavourites() && codeChanged, completed);
    } catch (const BrevoroError&) {
        // Nothing was written: the list drops what it took from the failed save.
        try {
            rereadShownRows();
        } catch (const BrevoroError&) {
        }
        throw;
    }
    // Move by 0 rows: the window shows the stored row in browse mode.
    placeCurrentRow(set.currentRow());
    moveComplete();
    makeDefault(cmdAdd);
    cmdAdd->setFocus();

    if (m_def.isFavourites() && codeChanged) {
        RefreshNeeded = true;
        if (completed)
            ReloadList();
    }
}

// One save is one transaction: the row's changed fields and, for a favourite with a new code, the code
// table's new row are all written or none. It is written from the typed values alone and may run again
// whole (a server may end it as a deadlock's victim); an added row joins the list once it is stored.
void CodeTableWindow::writeEntry(ResultSet& set, const codes::CodeEntry& typed, bool completeCodeTable,
                                 bool& completed) {
    const auto columns = codes::entryColumns(m_def);
    DbConnection& connection = deBrevoroPC::instance().BrevoroConnPC();
    int row = -1;
    if (m_mode == Mode::Edit) {
        row = set.rowOfKey(m_editKey);
        // The list may have been read again under the edit without the row (it was found by a search
        // under another year): the table is written all the same, as long as it still holds the row.
        if (row < 0 && !codes::storedEntry(m_def, m_editKey))
            throw BrevoroError(errnum::kProviderUnspecified,
                               QStringLiteral("The record is no longer in the list."), m_def.table);
        if (row >= 0)
            set.setCurrentRow(row);
    }
    qint64 added = 0;
    connection.runTransaction([&] {
        if (m_mode == Mode::Add) {
            QVariantMap values;
            for (int f = 0; f < codes::CodeEntry::FieldCount; ++f)
                values.insert(columns[f], codes::entryValue(codes::CodeEntry::Field(f), typed.values[f]));
            added = insertRow(connection, set.updateTable(), values);
        } else {
            // The same values again on a second run: the list's copy ends as the table holds them.
            for (codes::CodeEntry::Field f : codes::changedFields(m_started, typed)) {
                const QVariant value = codes::entryValue(f, typed.values[f]);
                if (row >= 0)
                    set.setValue(row, columns[f], value);
                else
                    writeColumn(connection, set.updateTable(), m_editKey, columns[f], value);
            }
        }
        completed = completeCodeTable &&
                    codes::completeCodeTable(m_def, typed.values[codes::CodeEntry::Code],
                                             typed.values[codes::CodeEntry::Description]);
    });
    if (m_mode == Mode::Add) {
        set.appendStoredRow(added);
    } else if (row < 0) {
        // Saved with the year of the list, the row now belongs to it.
        set.requery();
        set.setCurrentRow(std::max(0, set.rowOfKey(m_editKey)));
    }
}

bool CodeTableWindow::confirmOverwrites(const codes::CodeEntry& typed) {
    const std::optional<codes::CodeEntry> stored = codes::storedEntry(m_def, m_editKey);
    if (!stored)
        return true; // the write reports the missing row
    const QList<codes::CodeEntry::Field> both = codes::conflictingFields(m_started, typed, *stored);
    if (both.isEmpty())
        return true;
    const QString names[] = {lblCode->text().remove(QLatin1Char(':')),
                             lblDescription->text().remove(QLatin1Char(':')), QStringLiteral("Year")};
    QString text = QStringLiteral("While you were editing, this record was changed in the database (by a "
                                  "HotSync):\r\n");
    for (codes::CodeEntry::Field f : both)
        text += QStringLiteral("\r\n%1 is now \"%2\"; you typed \"%3\".")
                    .arg(names[f], stored->values[f], typed.values[f]);
    text += QStringLiteral("\r\n\r\nSave what you typed over it?");
    if (msgBox(text, PromptButtons::YesNo, PromptIcon::Question, kProgramTitle, this) != PromptAnswer::Yes)
        return false;
    // The user has seen the new values: they are the ones the edit now replaces.
    for (codes::CodeEntry::Field f : both)
        m_started.values[f] = stored->values[f];
    return true;
}

void CodeTableWindow::cancelPendingChange() {
    if (m_mode == Mode::Add) {
        // The added row is dropped: the current row moves back to a stored one.
        moveComplete();
        return;
    }
    const bool changedBefore = m_blnCodeChanged;
    fillRecordBoxes();
    m_blnCodeChanged = changedBefore;
}

void CodeTableWindow::cmdCancel_Click() {
    const auto ignoringFailure = [](auto&& step) {
        try {
            step();
        } catch (const BrevoroError&) {
            // This Cancel goes on step by step whatever fails: it always ends in browse mode.
        }
    };
    m_mode = Mode::Browse;
    if (m_def.cancelRequeries)
        ignoringFailure([&] { rereadShownRows(); });
    fillRecordBoxes();
    SetMode(Mode::Browse);
    makeDefault(cmdAdd);
    cmdAdd->setFocus();
}

void CodeTableWindow::rereadShownRows() {
    ResultSet* set = shown();
    if (!set || !set->isOpen())
        return;
    const qint64 key = set->rowKey(set->currentRow());
    set->requery();
    const int row = set->rowOfKey(key);
    placeCurrentRow(row >= 0 ? row : ssugList->firstSourceRow());
}

void CodeTableWindow::refreshAfterHotSync() {
    ResultSet* set = shown();
    if (!set || !set->isOpen())
        return;
    rereadShownRows();
    if (m_mode == Mode::Browse) {
        fillRecordBoxes();
        applyControls();
    } else if (m_mode == Mode::Edit) {
        takeFreshValues();
    }
    // In add mode the typed row is not in the list yet: nothing to bring up to date.
}

// What the user has not changed since Edit shows what the database now holds; what the user typed stays.
void CodeTableWindow::takeFreshValues() {
    ResultSet* set = shown();
    const int row = set->rowOfKey(m_editKey);
    if (row < 0)
        return;
    const codes::CodeEntry fresh = codes::entryOfRow(m_def, *set, row);
    codes::CodeEntry shownEntry = typedEntry();
    for (int f = 0; f < codes::CodeEntry::FieldCount; ++f) {
        if (shownEntry.values[f] == m_started.values[f])
            shownEntry.values[f] = fresh.values[f];
        if (shownEntry.values[f] == fresh.values[f])
            m_started.values[f] = fresh.values[f];
    }
    showEntry(shownEntry);
    if (chkSync)
        chkSync->setChecked(set->value(row, m_def.syncField).toInt() != 0);
}

QList<qint64> CodeTableWindow::selectedKeys() const {
    QList<qint64> keys;
    for (int row : ssugList->selectedSourceRows())
        keys.append(shown()->value(row, m_def.keyField).toLongLong());
    return keys;
}

void CodeTableWindow::cmdDelete_Click() {
    if (msgBox(QStringLiteral("Are you sure you want to delete the selected record(s)?"),
               PromptButtons::YesNo, PromptIcon::Question, kProgramTitle, this) != PromptAnswer::Yes)
        return;
    const QList<qint64> keys = selectedKeys();
    if (m_def.isFavourites()) {
        codes::deleteFavourites(m_def, keys);
    } else {
        const int kept = codes::deleteUnusedCodes(m_def, keys);
        if (kept > 0)
            msgBox(QString::number(kept) + QStringLiteral(" code(s) are in use and cannot be deleted."),
                   PromptButtons::Ok, PromptIcon::Information, executableTitle(), this);
    }
    m_blnSelectActiveRow = true;
    rerunList();
    RefreshNeeded = true;
    cmdAdd->setFocus();
    markChanged();
}

void CodeTableWindow::cmdGo_Click() {
    WaitCursor wait;
    const QString text = txtSearch->text().trimmed();
    if (!text.isEmpty()) {
        deBrevoroPC& de = deBrevoroPC::instance();
        if (de.isOpen(m_def.searchCommand))
            de.close(m_def.searchCommand);
        const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
        adodcList.unbind();
        RebindList(de.run(m_def.searchCommand, {pattern, pattern}));
        m_search = CodeWindowSearch::Ran;
    } else if (m_search == CodeWindowSearch::None) {
        m_search = CodeWindowSearch::Pressed;
    }
    // Add, Edit and Delete wait for a click on a row.
    applyControls();
    makeDefault(cmdReset);
    if (cmdReset->isVisible())
        cmdReset->setFocus();
}

void CodeTableWindow::cmdReset_Click() {
    WaitCursor wait;
    runListCommand();
    txtSearch->clear();
    RebindList(deBrevoroPC::instance().rs(m_def.listCommand));
    makeDefault(cmdAdd);
    cmdAdd->setFocus();
}

void CodeTableWindow::cmdClose_Click() {
    if (m_def.marksFavouritesChanged && m_blnFavoritesChanged)
        codes::markFavouritesChanged();
    hide();
}

void CodeTableWindow::reject() {
    // Not Close: the close box unloads the window without Close's own step, so the ICD-9 code window
    // records no change of the favourites this way.
    if (m_mode == Mode::Browse)
        QDialog::reject();
}

void CodeTableWindow::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // The ICD-9 favourites window records its changes whenever it is unloaded, by the close box too.
    if (event->isAccepted() && m_def.isFavourites() && m_def.marksFavouritesChanged && m_blnFavoritesChanged)
        runEventHandler(this, [] { codes::markFavouritesChanged(); });
}

// Sending copies the selected codes into the favourites, then shows the year's whole list again: a
// search result is gone. An add or edit in progress goes on over the new list with what the user typed;
// nothing of it is written before Save.
void CodeTableWindow::cmdSend_Click() {
    QList<codes::CodeText> texts;
    const QList<int> rows = ssugList->selectedSourceRows();
    for (int row : rows)
        texts.append({shown()->value(row, m_def.codeField).toString(),
                      shown()->value(row, m_def.descField).toString()});
    const int added = codes::sendToFavourites(m_def, texts);
    msgBox(codes::sentToFavouritesMessage(m_def, int(rows.size()), added), PromptButtons::Ok,
           PromptIcon::Information, kProgramTitle, this);

    const Mode mode = m_mode;
    const codes::CodeEntry typed = typedEntry();
    const bool codeChanged = m_blnCodeChanged;
    m_blnSelectActiveRow = true;
    rerunList();
    if (mode == Mode::Browse)
        return;
    if (mode == Mode::Edit)
        placeCurrentRow(shown()->rowOfKey(m_editKey));
    SetMode(mode);
    showEntry(typed);
    m_blnCodeChanged = codeChanged;
}

void CodeTableWindow::syncSelected(bool on) {
    const QList<qint64> keys = selectedKeys();
    codes::setSyncFlags(m_def, keys, on);
    if (!keys.isEmpty())
        ReloadList();
    markChanged();
}

void CodeTableWindow::syncAll(bool on) {
    codes::setAllSyncFlags(m_def, on);
    runListCommand();
    ResultSet& list = deBrevoroPC::instance().rs(m_def.listCommand);
    RebindList(list);
    if (list.recordCount() > 0) {
        makeDefault(cmdAdd);
        cmdAdd->setFocus();
    }
    markChanged();
}

void CodeTableWindow::gridClicked(const QModelIndex& index) {
    if (!index.isValid() || m_mode != Mode::Browse)
        return;
    // A click on the row that is already current moves nothing, yet it too ends the wait after a search.
    if (m_search != CodeWindowSearch::None)
        moveComplete();
    if (!m_def.isFavourites())
        return;
    const QString caption = ssugList->model()->headerData(index.column(), Qt::Horizontal).toString();
    if (caption == kSyncCaption) {
        ResultSet& set = *shown();
        const int row = ssugList->sourceRowOf(index);
        const bool stored = codes::toggleSyncFlag(m_def, set.value(row, m_def.keyField).toLongLong());
        set.setCachedValue(row, set.fieldIndex(m_def.syncField), stored ? 1 : 0);
        if (row == set.currentRow() && chkSync)
            chkSync->setChecked(stored);
    } else if (!m_def.clickSelectsRow) {
        return;
    }
    ssugList->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CodeTableWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrangeColumns();
}

void CodeTableWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    arrangeColumns();
}

// Every caption fits its column; the description column takes whatever width the others leave.
void CodeTableWindow::arrangeColumns() {
    ssugList->widenColumnsToCaptions();
    QAbstractItemModel* model = ssugList->model();
    // Before the window is shown the grid has no width of its own yet.
    if (model && isVisible()) {
        QHeaderView* header = ssugList->horizontalHeader();
        const int descSection = gridheader::sectionOf(*model, m_def.descField);
        int others = 0;
        for (int section = 0; section < model->columnCount(); ++section)
            if (!header->isSectionHidden(section) && section != descSection)
                others += header->sectionSize(section);
        if (descSection >= 0 && !header->isSectionHidden(descSection))
            header->resizeSection(descSection, std::max(100, ssugList->viewport()->width() - others));
    }
    // The description's own caption wins over the room left, should the window be that narrow.
    ssugList->widenColumnsToCaptions();
}

} // namespace brevoro
