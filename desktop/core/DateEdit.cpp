/*
 * Wraps a line edit whose text is the only record of the date: each read parses it afresh, so
 * typing counts before the focus leaves. Values set by code and values typed both end in
 * showText(), which remembers what was shown. When the focus leaves, commitTyped() compares
 * against that memory to decide whether the user changed the date.
 */
#include "desktop/core/DateEdit.h"

#include "common/DateText.h"
#include "desktop/core/PromptService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace brevoro {

DateEdit::DateEdit(const QString& objectName, QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this)) {
    setObjectName(objectName);
    m_edit->setObjectName(QStringLiteral("txtDate"));
    // Digits and slashes only: every form a person types is made of them.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), m_edit));
    m_edit->setPlaceholderText(QStringLiteral("MM/DD/YYYY"));
    // The inner edit holds the keyboard focus, so its FocusOut event never reaches this widget by
    // itself.
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
}

DateEdit::Content DateEdit::content() const {
    const QString typed = m_edit->text().trimmed();
    if (typed.isEmpty())
        return Content::Empty;
    return datetext::parseShortDate(typed) ? Content::Date : Content::NotADate;
}

QString DateEdit::Text() const {
    const QString typed = m_edit->text().trimmed();
    const auto parsed = datetext::parseShortDate(typed);
    return parsed ? datetext::shortDate(*parsed) : typed;
}

// Goes through showText() and so does not emit dateEdited.
void DateEdit::setText(const QString& text) {
    const auto parsed = datetext::parseShortDate(text.trimmed());
    showText(parsed ? datetext::shortDate(*parsed) : text.trimmed());
}

QDate DateEdit::date() const {
    const auto parsed = datetext::parseShortDate(m_edit->text());
    return parsed ? *parsed : QDate();
}

void DateEdit::setDate(const QDate& date) {
    showText(date.isValid() ? datetext::shortDate(date) : QString());
}

// Both widgets get the name: the inner edit is the one with the focus, while spokenName() asks the
// outer one first.
void DateEdit::setSpokenName(const QString& name) {
    setAccessibleName(name);
    m_edit->setAccessibleName(name);
}

QString DateEdit::spokenName() const {
    if (!accessibleName().isEmpty())
        return accessibleName();
    if (!m_edit->accessibleName().isEmpty())
        return m_edit->accessibleName();
    // A label naming the box as its buddy, the way a window lays a caption beside its field.
    if (const QWidget* top = window()) {
        const auto labels = top->findChildren<QLabel*>();
        // Either widget may be the buddy, as the caption may have been tied to the inner edit. The
        // shortcut mark is dropped: "&DOB" gives "DOB".
        for (const QLabel* label : labels)
            if ((label->buddy() == this || label->buddy() == m_edit) && !label->text().trimmed().isEmpty())
                return label->text().remove(QLatin1Char('&')).trimmed();
    }
    return objectName();
}

QString DateEdit::notADateText(const QString& boxName, const QString& typed) {
    return QStringLiteral("The %1 \"%2\" is not a date.  Enter a date as MM/DD/YYYY.").arg(boxName, typed);
}

bool DateEdit::refusedAtSave(QWidget* window, const QString& title) {
    if (content() != Content::NotADate)
        return false;
    msgBox(notADateText(spokenName(), m_edit->text().trimmed()), PromptButtons::Ok, PromptIcon::Exclamation,
           title, window);
    // A hidden box cannot take the focus, but the save is still refused.
    if (m_edit->isVisible()) {
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
    }
    return true;
}

// The remembered text has to change with the box. Text put straight into lineEdit() skips this and
// counts as the user's edit at the next focus loss.
void DateEdit::showText(const QString& text) {
    m_lastShown = text;
    m_edit->setText(text);
}

void DateEdit::commitTyped() {
    // A date in any typed form is shown in the short form; any other text stays as typed.
    const QString typed = m_edit->text().trimmed();
    const auto parsed = datetext::parseShortDate(typed);
    // Saved first because showText() overwrites it. If the box showed 01/02/2024 and the user
    // retypes it as 1/2/2024, both end in the same short form and no dateEdited is sent.
    const QString before = m_lastShown;
    showText(parsed ? datetext::shortDate(*parsed) : typed);
    if (m_lastShown != before)
        emit dateEdited();
}

// Looks for the caption at show time, since a label can become the buddy after construction. The
// object name is not stored as a fallback, so a later show tries again.
void DateEdit::showEvent(QShowEvent* event) {
    if (m_edit->accessibleName().isEmpty()) {
        const QString name = spokenName();
        if (name != objectName())
            m_edit->setAccessibleName(name);
    }
    QWidget::showEvent(event);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        // Runs before lostFocus so that its handlers read the short form; a dateEdited signal also
        // comes first.
        commitTyped();
        emit lostFocus();
    }
    // The event is passed on, as the line edit needs it for its own focus handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace brevoro
