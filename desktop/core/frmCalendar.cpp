/*
 * Lets the user pick one date and passes it as text through g_strCalendarDate. ShowForm calls load
 * to seed the global, the calendar and bCancelHit, then shows the dialog modally. OK or a picked
 * day writes the selection back and hides; Cancel raises bCancelHit and hides. A caller therefore
 * checks bCancelHit after ShowForm and before it uses the global.
 */
#include "desktop/core/frmCalendar.h"

#include "common/DateText.h"
#include "desktop/core/EscapeKey.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/HandlerConnector.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QPushButton>

namespace brevoro {

frmCalendar::frmCalendar()
    : m_calendar(new QCalendarWidget(this)), m_command1(new QPushButton(QStringLiteral("&OK"), this)),
      m_command2(new QPushButton(QStringLiteral("C&ancel"), this)) {
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Choose a Date"));
    // Esc does nothing: the picker has no cancel key.
    ignoreEscape(*this);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    nameNavigationButtons();
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command1->setDefault(true);
    m_command1->setAutoDefault(true);
    m_command2->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_calendar, 0, 0, 1, 2);
    layout->addWidget(m_command1, 1, 0);
    layout->addWidget(m_command2, 1, 1);

    connectHandler(m_command1, &QPushButton::clicked, this, &frmCalendar::Command1_Click,
                   QStringLiteral("Command1_Click"));
    connectHandler(m_command2, &QPushButton::clicked, this, &frmCalendar::Command2_Click,
                   QStringLiteral("Command2_Click"));
    // Picking a day accepts it and closes the picker in one step.
    connectHandler(m_calendar, &QCalendarWidget::clicked, this, &frmCalendar::Command1_Click,
                   QStringLiteral("Calendar_Click"));
    // Qt also emits activated for Enter in the day grid, so a day can be accepted from the
    // keyboard. On a double click the handler may run twice, which merely stores the same date
    // again.
    connectHandler(m_calendar, &QCalendarWidget::activated, this, &frmCalendar::Command1_Click,
                   QStringLiteral("Calendar_DblClick"));
}

void frmCalendar::nameNavigationButtons() {
    // The calendar's navigation bar shows arrows and a month and year; a screen reader needs words.
    const struct {
        const char* part;
        const char* name;
    } parts[] = {{"qt_calendar_prevmonth", "Previous Month"},
                 {"qt_calendar_nextmonth", "Next Month"},
                 {"qt_calendar_monthbutton", "Month"},
                 {"qt_calendar_yearbutton", "Year"},
                 {"qt_calendar_yearedit", "Year"},
                 {"qt_calendar_calendarview", "Day"}};
    // These are object names Qt gives to the calendar's inner widgets. A name that is not found is
    // skipped, and a tooltip that already exists is kept.
    for (const auto& part : parts)
        if (QWidget* w = m_calendar->findChild<QWidget*>(QLatin1String(part.part))) {
            w->setAccessibleName(QString::fromLatin1(part.name));
            if (w->toolTip().isEmpty())
                w->setToolTip(QString::fromLatin1(part.name));
        }
}

void frmCalendar::ShowForm(QWidget* p_frmOwner, const QString& sText) {
    load(sText);
    showModal(*this, p_frmOwner);
}

// The global takes the text as it came, even when it does not parse. In that case the calendar
// keeps its current selection, which is today in a newly built one.
void frmCalendar::load(const QString& sText) {
    g_strCalendarDate = sText;
    if (const auto start = datetext::parseShortDate(sText))
        m_calendar->setSelectedDate(*start);
    // Clears the mark of an earlier cancel, so the same dialog can be shown again.
    bCancelHit = false;
}

void frmCalendar::Command1_Click() {
    g_strCalendarDate = datetext::shortDate(m_calendar->selectedDate());
    hide();
}

// Leaves g_strCalendarDate at the text load put there, so bCancelHit is what tells a cancel from
// an unchanged date.
void frmCalendar::Command2_Click() {
    bCancelHit = true;
    hide();
}

} // namespace brevoro
