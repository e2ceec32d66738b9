#pragma once

#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace brevoro {

// The date picker behind every "..." date button. The date comes in and goes out as text through
// g_strCalendarDate; bCancelHit tells a cancel.
class frmCalendar : public QDialog {
    Q_OBJECT
public:
    frmCalendar();

    bool bCancelHit = false;

    // sText: the date to start from ("MM/DD/YYYY"; callers pass DateNow() for an empty field).
    void ShowForm(QWidget* p_frmOwner, const QString& sText);
    // ShowForm's steps before the modal show.
    void load(const QString& sText);

private:
    void Command1_Click(); // OK, and a day picked with the mouse
    void Command2_Click(); // Cancel
    void nameNavigationButtons();

    QCalendarWidget* m_calendar;
    QPushButton* m_command1;
    QPushButton* m_command2;
};

} // namespace brevoro
