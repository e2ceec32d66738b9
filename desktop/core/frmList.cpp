/*
 * Offers one column of a ResultSet as a list with several selectable items and leaves the choice
 * in the widget for the caller to read. load keeps the source, column and subject, and fillList
 * turns rows into items, both at first and after an edit. OK and Cancel just set UserCancel and
 * hide, so selectedTexts still works after ShowForm returns. List editors sit in one map shared by
 * all dialogs and keyed by subject.
 */
#include "desktop/core/frmList.h"

#include "desktop/core/FormSlot.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/UnhandledError.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include <map>

namespace brevoro {

namespace {
// A static inside the function is built on first use, so an editor can be registered at any point
// of start-up.
std::map<int, frmList::ListEditor>& listEditors() {
    static std::map<int, frmList::ListEditor> editors;
    return editors;
}
} // namespace

// A second registration for a subject replaces the first. An empty function may be stored and
// counts as no editor in cmdAddItem_Click.
void frmList::setListEditor(int subject, ListEditor editor) {
    listEditors()[subject] = std::move(editor);
}

frmList::frmList()
    : lstItem(new QListWidget(this)), m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_cmdAddItem(new QPushButton(QStringLiteral("Edit List"), this)) {
    setObjectName(QStringLiteral("frmList"));
    lstItem->setObjectName(QStringLiteral("lstItem"));
    // Each click toggles one item, so several can be picked without holding a key.
    lstItem->setSelectionMode(QAbstractItemView::MultiSelection);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdAddItem->setObjectName(QStringLiteral("cmdAddItem"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    m_cmdCancel->setAutoDefault(false);
    m_cmdAddItem->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lstItem, 0, 0, 1, 3);
    layout->addWidget(m_cmdAddItem, 1, 0);
    layout->addWidget(m_cmdOK, 1, 1);
    layout->addWidget(m_cmdCancel, 1, 2);

    connectHandler(m_cmdOK, &QPushButton::clicked, this, &frmList::cmdOK_Click,
                   QStringLiteral("cmdOK_Click"));
    connectHandler(m_cmdCancel, &QPushButton::clicked, this, &frmList::cmdCancel_Click,
                   QStringLiteral("cmdCancel_Click"));
    connectHandler(m_cmdAddItem, &QPushButton::clicked, this, &frmList::cmdAddItem_Click,
                   QStringLiteral("cmdAddItem_Click"));
}

void frmList::ShowForm(QWidget* p_frmOwner, ResultSet& p_rsListSource, int p_intColumn,
                       const QString& p_strCaption, int p_ListSubject) {
    load(p_rsListSource, p_intColumn, p_strCaption, p_ListSubject);
    showModal(*this, p_frmOwner);
}

// The source is not owned and must outlive the dialog's use of it for "Edit List" to refill the
// list. The clear comes before fillList because that method only appends.
void frmList::load(ResultSet& p_rsListSource, int p_intColumn, const QString& p_strCaption,
                   int p_ListSubject) {
    setWindowTitle(p_strCaption);
    m_listSubject = p_ListSubject;
    lstItem->clear();
    m_listColumn = p_intColumn;
    m_listSource = &p_rsListSource;
    fillList();
}

// m_listSource is a QPointer and turns null if the result set is destroyed; the list then gets no
// items. The loop moves the source's own cursor and leaves it at the end, which matters to other
// users of the same result set.
void frmList::fillList() {
    if (!m_listSource)
        return;
    ResultSet& source = *m_listSource;
    source.moveFirst();
    for (; !source.eof(); source.moveNext()) {
        const QVariant value = source.value(source.currentRow(), m_listColumn);
        // A row without a value in the listed column offers nothing to pick.
        if (!value.isNull())
            lstItem->addItem(value.toString());
    }
}

// Walking by index gives list order whatever the order of the clicks: picking row 2 and then row 0
// returns the text of row 0 first.
QStringList frmList::selectedTexts() const {
    QStringList texts;
    for (int i = 0; i < lstItem->count(); ++i)
        if (lstItem->item(i)->isSelected())
            texts.append(lstItem->item(i)->text());
    return texts;
}

void frmList::cmdOK_Click() {
    UserCancel = false;
    hide();
}

void frmList::cmdCancel_Click() {
    UserCancel = true;
    hide();
}

// Goes through the Cancel handler so that UserCancel is set, which QDialog's own reject would not
// do.
void frmList::reject() {
    cmdCancel_Click();
}

// This path does not set UserCancel. The emptied list makes selectedTexts return nothing, which is
// how the caller sees that no item was picked.
void frmList::closeEvent(QCloseEvent* event) {
    lstItem->clear();
    event->accept();
    done(QDialog::Rejected);
}

void frmList::cmdAddItem_Click() {
    const auto editor = listEditors().find(m_listSubject);
    if (editor == listEditors().end() || !editor->second)
        return;
    // When the editor reports no change, the list and the user's selection stay as they are. A
    // refill builds new items, so the selection is lost.
    if (!editor->second(this))
        return;
    WaitCursor wait;
    lstItem->clear();
    fillList();
}

} // namespace brevoro
