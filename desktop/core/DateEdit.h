#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace brevoro {

// The date edit of the details and charge windows (date of birth, admission, discharge, procedure
// date): a date typed as text ("MM/DD/YYYY") or chosen from the calendar of its drop-down button.
// It may be empty, meaning no date.
//
// A window creates one per control, named after it, and reads and writes either form:
//     auto* pvDOA = new DateEdit(QStringLiteral("pvDOA"), this);
//     pvDOA->setDate(row.DOA);              // a null QDate empties it
//     QString text = pvDOA->Text();          // "" or "MM/DD/YYYY", the text the saves store
//     pvDOA->setText(g_strCalendarDate);     // the date picker's text
//     connect(pvDOA, &DateEdit::lostFocus, this, ...); // date-order checks on leaving the field
// A typed text that is not a date is put back to the last date the field held when the field is left.
class DateEdit : public QWidget {
    Q_OBJECT
public:
    explicit DateEdit(const QString& objectName, QWidget* parent = nullptr);

    // "" when empty, otherwise the date in the short date form.
    QString Text() const;
    // Any text the date text reader accepts; it is shown in the short date form. Another text empties
    // the field.
    void setText(const QString& text);
    QDate date() const; // null when empty
    void setDate(const QDate& date);
    bool isEmpty() const { return date().isNull(); }

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* dropDownButton() const { return m_button; }

signals:
    // The date changed through the user's typing or the calendar.
    void dateEdited();
    // The field lost the keyboard focus (after a typed text was made a date or put back).
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commitTyped();
    void showText(const QString& text);

    QLineEdit* m_edit;
    QToolButton* m_button;
    QString m_lastGood; // the shown text of the last date held, or ""
};

} // namespace brevoro
