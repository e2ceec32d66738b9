#include "desktop/core/MultiColumnCombo.h"

#include "desktop/core/ResultSet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QWheelEvent>

namespace brevoro {

namespace {
// The drop-down list, which tells the combo how wide its texts are.
class DropDownView : public QTableView {
public:
    using QTableView::QTableView;
    using QTableView::sizeHintForColumn;
};
} // namespace

MultiColumnCombo::MultiColumnCombo(const QString& objectName, QWidget* parent) : QComboBox(parent) {
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the type-ahead below completes; a completer would fight it
    setMaxVisibleItems(12);

    m_proxy = new CaptionProxyModel(this);
    // A column the window gave no caption shows no header text rather than a field name.
    m_proxy->setFieldNamesShown(false);
    setModel(m_proxy);

    m_view = new DropDownView(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setView(m_view);

    // A reset or a change of rows makes the combo choose another current row and overwrite the text;
    // the text the window or the user set stays instead.
    const auto hold = [this] {
        if (m_holding++ == 0)
            m_heldText = saveText();
    };
    const auto release = [this] {
        if (m_holding > 0 && --m_holding == 0) {
            restoreText(m_heldText);
            applyColumns();
        }
    };
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, release);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, release);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, release);
    connect(m_proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, hold);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, release);
    connect(m_proxy, &QAbstractItemModel::columnsInserted, this, [this] { applyColumns(); });
    // Any change of the list's rows or texts makes the type-ahead's sorted copy stale.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &MultiColumnCombo::forgetCodeIndex);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &MultiColumnCombo::forgetCodeIndex);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &MultiColumnCombo::forgetCodeIndex);
    connect(m_proxy, &QAbstractItemModel::rowsMoved, this, &MultiColumnCombo::forgetCodeIndex);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &MultiColumnCombo::forgetCodeIndex);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &MultiColumnCombo::forgetCodeIndex);

    connect(this, &QComboBox::activated, this, &MultiColumnCombo::onActivated);
    connect(lineEdit(), &QLineEdit::textEdited, this, &MultiColumnCombo::onUserEdit);
}

void MultiColumnCombo::setList(QAbstractItemModel* list) {
    if (m_proxy->sourceModel() != list) {
        const TextState kept = saveText();
        m_pickedRow = -1;
        m_proxy->setSourceModel(list);
        forgetCodeIndex();
        restoreText(kept);
    }
    applyColumns();
}

QAbstractItemModel* MultiColumnCombo::list() const {
    return m_proxy->sourceModel();
}

void MultiColumnCombo::setBoundColumn(int column) {
    m_boundColumn = column;
    forgetCodeIndex();
    const TextState kept = saveText();
    setModelColumn(displayColumn());
    restoreText(kept);
}

void MultiColumnCombo::setDisplayColumn(int column) {
    m_displayColumn = column;
    forgetCodeIndex();
    const TextState kept = saveText();
    setModelColumn(displayColumn());
    restoreText(kept);
}

void MultiColumnCombo::setColumnHidden(int column, bool hidden) {
    m_hidden.insert(column, hidden);
    applyColumns();
}

void MultiColumnCombo::setColumnWidth(int column, int pixels) {
    m_widths.insert(column, pixels);
    m_view->setColumnWidth(column, pixels);
}

int MultiColumnCombo::columnWidth(int column) const {
    return m_widths.value(column, m_view->horizontalHeader()->defaultSectionSize());
}

void MultiColumnCombo::setColumnCaption(int column, const QString& caption) {
    m_proxy->setCaption(column, caption);
    applyColumns();
}

QString MultiColumnCombo::columnCaption(int column) const {
    return m_proxy->caption(column);
}

void MultiColumnCombo::applyColumns() {
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
        m_view->setColumnWidth(it.key(), it.value());
    bool captioned = false;
    for (int column = 0; column < m_proxy->columnCount(); ++column) {
        const bool hidden = m_hidden.value(column, false);
        m_view->setColumnHidden(column, hidden);
        captioned = captioned || (!hidden && m_proxy->hasCaption(column));
    }
    // Without a caption to read, the drop-down opens on its rows alone.
    m_view->horizontalHeader()->setVisible(captioned);
}

QString MultiColumnCombo::Text() const {
    return lineEdit()->text();
}

void MultiColumnCombo::setText(const QString& text) {
    {
        const QSignalBlocker blockCombo(this);
        const QSignalBlocker blockEdit(lineEdit());
        setCurrentIndex(-1);
        lineEdit()->setText(text);
    }
    m_pickedRow = -1;
    // A text set by code is handled like any other change, also when it equals the one shown.
    runTypeAhead();
}

QVariant MultiColumnCombo::listValue(int row, int column) const {
    const QAbstractItemModel* source = list();
    if (!source || row < 0 || row >= source->rowCount() || column < 0 || column >= source->columnCount())
        return {};
    return source->data(source->index(row, column), Qt::EditRole);
}

int MultiColumnCombo::rowOfText() const {
    const QAbstractItemModel* source = list();
    if (!source)
        return -1;
    const QString text = Text();
    const int column = displayColumn();
    const auto shows = [&](int row) {
        return source->data(source->index(row, column), Qt::DisplayRole)
                   .toString()
                   .compare(text, Qt::CaseInsensitive) == 0;
    };
    if (m_pickedRow >= 0 && m_pickedRow < source->rowCount() && shows(m_pickedRow))
        return m_pickedRow;
    for (int row = 0; row < source->rowCount(); ++row)
        if (shows(row))
            return row;
    return -1;
}

QVariant MultiColumnCombo::Value() const {
    const int row = rowOfText();
    return row < 0 ? QVariant() : listValue(row, m_boundColumn);
}

void MultiColumnCombo::setValue(const QVariant& value) {
    const QAbstractItemModel* source = list();
    int found = -1;
    if (source && !value.isNull()) {
        for (int row = 0; row < source->rowCount() && found < 0; ++row)
            if (listValue(row, m_boundColumn).toString() == value.toString())
                found = row;
    }
    setText(found < 0 ? QString() : listValue(found, displayColumn()).toString());
    m_pickedRow = found;
}

MultiColumnCombo::TextState MultiColumnCombo::saveText() const {
    const QLineEdit* edit = lineEdit();
    return {edit->text(), edit->selectionStart(), int(edit->selectedText().size()), edit->cursorPosition()};
}

void MultiColumnCombo::restoreText(const TextState& state) {
    const QSignalBlocker blockCombo(this);
    const QSignalBlocker blockEdit(lineEdit());
    setCurrentIndex(-1);
    lineEdit()->setText(state.text);
    if (state.selectionStart >= 0 && state.selectionLength > 0)
        lineEdit()->setSelection(state.selectionStart, state.selectionLength);
    else
        lineEdit()->setCursorPosition(state.cursor);
}

void MultiColumnCombo::runTypeAhead() {
    if (!m_typeAhead)
        return;
    QAbstractItemModel* source = list();
    auto* resultSet = qobject_cast<ResultSet*>(source);
    const bool listExists = source && (!resultSet || resultSet->isOpen());
    static const typeahead::CodeIndex noCodes;
    const typeahead::Outcome out =
        typeahead::run(Text(), listExists ? codeIndex() : noCodes, m_typeAheadState, listExists);
    m_typeAheadState = out.state;
    // The search leaves a shared result set on the row it found (past the last when none).
    if (resultSet && out.searchedRow >= 0)
        resultSet->setCurrentRow(out.searchedRow);
    if (!out.textChanged)
        return;
    const QSignalBlocker blockCombo(this);
    const QSignalBlocker blockEdit(lineEdit());
    setCurrentIndex(-1);
    lineEdit()->setText(out.text);
    if (out.selectionLength > 0)
        lineEdit()->setSelection(out.selectionStart, out.selectionLength);
    else
        lineEdit()->setCursorPosition(out.selectionStart);
}

const typeahead::CodeIndex& MultiColumnCombo::codeIndex() {
    if (!m_codeIndexFresh) {
        QStringList codes;
        if (const QAbstractItemModel* source = list()) {
            const int column = displayColumn();
            codes.reserve(source->rowCount());
            for (int row = 0; row < source->rowCount(); ++row)
                codes.append(source->data(source->index(row, column), Qt::DisplayRole).toString());
        }
        m_codeIndex = typeahead::CodeIndex(std::move(codes));
        m_codeIndexFresh = true;
    }
    return m_codeIndex;
}

void MultiColumnCombo::onActivated(int row) {
    const TextState shown = saveText();
    restoreText(shown); // keeps no current row, so later list changes leave the text alone
    m_pickedRow = row;
    runTypeAhead();
    emit picked(row);
}

void MultiColumnCombo::onUserEdit() {
    m_pickedRow = -1;
    runTypeAhead();
    emit edited(Text());
}

void MultiColumnCombo::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        showPopup();
        event->accept();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void MultiColumnCombo::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void MultiColumnCombo::showPopup() {
    emit droppingDown();
    applyColumns();
    const int row = rowOfText();
    if (row >= 0) {
        const TextState kept = saveText();
        {
            const QSignalBlocker blockCombo(this);
            setCurrentIndex(row);
        }
        restoreText(kept);
    }
    // Wide enough for every shown column, and never narrower than the list width the window set. A
    // column is never narrower than its texts need either (the view measures at most its first thousand
    // rows), so a long name is not cut where the window's width was set for another typeface.
    int columnsWidth = 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    int lastShown = -1;
    for (int column = 0; column < m_proxy->columnCount(); ++column)
        if (!m_view->isColumnHidden(column)) {
            const int width = qMax(columnWidth(column), static_cast<DropDownView*>(m_view)->sizeHintForColumn(column));
            m_view->setColumnWidth(column, width); // undoes the last opening's stretch
            columnsWidth += width;
            lastShown = column;
        }
    m_view->setMinimumWidth(qMax(dropDownWidth(), columnsWidth));
    QComboBox::showPopup();
    fitPopup(lastShown);
    if (row >= 0)
        m_view->selectRow(row);
}

void MultiColumnCombo::fitPopup(int lastShown) {
    // The combo box sizes its popup by the rows' cells in the display column, which have no height
    // when that column is hidden (an identifier bound behind names), and it leaves out the header:
    // the list then opens as a sliver with no row to pick. Make room for the header and the rows.
    QWidget* popup = m_view->parentWidget();
    if (!popup || !popup->isVisible())
        return;
    const int rows = qMin(m_proxy->rowCount(), maxVisibleItems());
    const QHeaderView* header = m_view->horizontalHeader();
    int wanted = 2 * m_view->frameWidth() + (header->isHidden() ? 0 : header->height());
    for (int r = 0; r < rows; ++r)
        wanted += m_view->rowHeight(r);
    if (m_view->horizontalScrollBar()->isVisible())
        wanted += m_view->horizontalScrollBar()->height();
    const int grow = wanted - m_view->height();
    if (grow > 0) {
        QRect geometry = popup->geometry();
        const int comboTop = mapToGlobal(QPoint(0, 0)).y();
        const QScreen* screen = this->screen();
        if (geometry.bottom() < comboTop) {
            // Opened above the combo: grow upwards.
            geometry.setTop(geometry.top() - grow);
        } else {
            geometry.setHeight(geometry.height() + grow);
            // Open upwards instead when the screen ends below the list.
            if (screen && geometry.bottom() > screen->availableGeometry().bottom() &&
                comboTop - geometry.height() >= screen->availableGeometry().top())
                geometry.moveBottom(comboTop - 1);
        }
        popup->setGeometry(geometry);
    }
    // The last shown column takes the width the others leave, so that short columns set before the
    // window was laid out do not cut the texts off beside an empty strip.
    if (lastShown >= 0) {
        int others = 0;
        for (int column = 0; column < lastShown; ++column)
            if (!m_view->isColumnHidden(column))
                others += m_view->columnWidth(column);
        const int free = m_view->viewport()->width() - others;
        if (free > m_view->columnWidth(lastShown))
            m_view->setColumnWidth(lastShown, free);
    }
}

} // namespace brevoro
