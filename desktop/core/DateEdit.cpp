#include "desktop/core/DateEdit.h"

#include "common/DateText.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QWidgetAction>

namespace brevoro {

DateEdit::DateEdit(const QString& objectName, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)) {
    setObjectName(objectName);
    m_edit->setObjectName(QStringLiteral("txtDate"));
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/\\-]{0,10}")), m_edit));
    m_edit->setPlaceholderText(QStringLiteral("MM/DD/YYYY"));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    m_button->setObjectName(QStringLiteral("cmdDropDown"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setToolTip(tr("Choose a date"));
    m_button->setAccessibleName(tr("Choose a date"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto* menu = new QMenu(m_button);
    auto* calendar = new QCalendarWidget(menu);
    calendar->setObjectName(QStringLiteral("calDate"));
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    m_button->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, calendar] {
        const QDate shown = date();
        calendar->setSelectedDate(shown.isNull() ? QDate::currentDate() : shown);
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, menu](const QDate& picked) {
        menu->close();
        showText(datetext::shortDate(picked));
        emit dateEdited();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
}

QString DateEdit::Text() const {
    // Text still being typed counts once it is a date; otherwise the date the field last held.
    const QString typed = m_edit->text().trimmed();
    if (typed.isEmpty())
        return {};
    const auto parsed = datetext::parseShortDate(typed);
    return parsed ? datetext::shortDate(*parsed) : m_lastGood;
}

void DateEdit::setText(const QString& text) {
    const auto parsed = datetext::parseShortDate(text.trimmed());
    showText(parsed ? datetext::shortDate(*parsed) : QString());
}

QDate DateEdit::date() const {
    const auto parsed = datetext::parseShortDate(Text());
    return parsed ? *parsed : QDate();
}

void DateEdit::setDate(const QDate& date) {
    showText(date.isValid() ? datetext::shortDate(date) : QString());
}

void DateEdit::showText(const QString& text) {
    m_lastGood = text;
    m_edit->setText(text);
}

void DateEdit::commitTyped() {
    const QString typed = m_edit->text().trimmed();
    const QString before = m_lastGood;
    if (typed.isEmpty()) {
        showText(QString());
    } else if (const auto parsed = datetext::parseShortDate(typed)) {
        showText(datetext::shortDate(*parsed));
    } else {
        showText(m_lastGood);
    }
    if (m_lastGood != before)
        emit dateEdited();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        commitTyped();
        emit lostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brevoro
