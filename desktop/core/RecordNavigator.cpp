/*
 * Builds a bar of four buttons around a caption and turns clicks into moves of the bound result
 * set. First and last move directly, while previous and next share step(), which also handles
 * running off either end. Moves are announced through moveComplete, and the buttons are enabled
 * only while the binding holds a result set.
 */
#include "desktop/core/RecordNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace brevoro {

RecordNavigator::RecordNavigator(const QString& objectName, QWidget* parent)
    : QWidget(parent), m_binding(objectName, this), m_caption(new QLabel(this)) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);

    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setMinimumWidth(60);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(
        addButton(QStringLiteral("cmdFirst"), tr("First record"), QStyle::SP_MediaSkipBackward));
    layout->addWidget(
        addButton(QStringLiteral("cmdPrevious"), tr("Previous record"), QStyle::SP_MediaSeekBackward));
    layout->addWidget(m_caption, 1);
    layout->addWidget(addButton(QStringLiteral("cmdNext"), tr("Next record"), QStyle::SP_MediaSeekForward));
    layout->addWidget(addButton(QStringLiteral("cmdLast"), tr("Last record"), QStyle::SP_MediaSkipForward));

    // The buttons are looked up by the object names given to addButton(), so both places must use
    // the same names and the lookup must come after the buttons are made.
    connect(findChild<QToolButton*>(QStringLiteral("cmdFirst")), &QToolButton::clicked, this,
            &RecordNavigator::moveFirst);
    connect(findChild<QToolButton*>(QStringLiteral("cmdPrevious")), &QToolButton::clicked, this,
            &RecordNavigator::movePrevious);
    connect(findChild<QToolButton*>(QStringLiteral("cmdNext")), &QToolButton::clicked, this,
            &RecordNavigator::moveNext);
    connect(findChild<QToolButton*>(QStringLiteral("cmdLast")), &QToolButton::clicked, this,
            &RecordNavigator::moveLast);
    connect(&m_binding, &DataControl::recordsetChanged, this, &RecordNavigator::updateButtons);
    // The signal covers later changes only; this call sets the state the buttons start with.
    updateButtons();
}

QToolButton* RecordNavigator::addButton(const QString& name, const QString& words,
                                        QStyle::StandardPixmap icon) {
    // The navigator is the parent, so it deletes the button, and findChild() and findChildren()
    // can reach it.
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(icon));
    button->setToolTip(words);
    button->setAccessibleName(words);
    button->setAutoRaise(false);
    return button;
}

void RecordNavigator::updateButtons() {
    const bool bound = Recordset() != nullptr;
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setEnabled(bound);
}

QString RecordNavigator::caption() const {
    return m_caption->text();
}

void RecordNavigator::setCaption(const QString& caption) {
    m_caption->setText(caption);
}

void RecordNavigator::moveFirst() {
    // With nothing bound the call does nothing and sends no signal.
    if (ResultSet* rs = Recordset()) {
        rs->moveFirst();
        emit moveComplete(MoveReason::First);
    }
}

void RecordNavigator::moveLast() {
    if (ResultSet* rs = Recordset()) {
        rs->moveLast();
        emit moveComplete(MoveReason::Last);
    }
}

void RecordNavigator::movePrevious() {
    step(MoveReason::Previous);
}

void RecordNavigator::moveNext() {
    step(MoveReason::Next);
}

void RecordNavigator::step(MoveReason reason) {
    ResultSet* rs = Recordset();
    if (!rs)
        return;
    const bool back = reason == MoveReason::Previous;
    back ? rs->movePrevious() : rs->moveNext();
    // Listeners run inside this emit and may bind another result set, so rs is compared with the
    // current binding before it is used again. With three rows and the last one current, next
    // reaches eof(), listeners see that, and moveLast() then returns to the third row without a
    // second signal.
    emit moveComplete(reason);
    // Beyond either end the navigator comes back to the first or last row, as a data control does.
    if (Recordset() == rs && rs->recordCount() > 0 && (back ? rs->bof() : rs->eof()))
        back ? rs->moveFirst() : rs->moveLast();
}

} // namespace brevoro
