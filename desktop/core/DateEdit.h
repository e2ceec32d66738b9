#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;

namespace brevoro {

// The date edit of the details and charge windows (date of birth, admission, discharge, procedure
// date): a date typed as text, in the forms a person types ("MM/DD/YYYY", "M/D/YYYY", "MMDDYYYY"). It
// may be empty, meaning no date. The calendar is the window's own "..." button beside it.
//
// A window creates one per control, named after it, gives it the name a person would say, and reads and
// writes either form:
//     auto* pvDOA = new DateEdit(QStringLiteral("pvDOA"), this);
//     pvDOA->setSpokenName(QStringLiteral("DOA"));   // or a label with the edit as its buddy
//     pvDOA->setDate(row.DOA);              // a null QDate empties it
//     QString text = pvDOA->Text();          // "", "MM/DD/YYYY", or the typed text that is no date
//     pvDOA->setText(g_strCalendarDate);     // the date picker's text
//     connect(pvDOA, &DateEdit::lostFocus, this, ...); // date-order checks on leaving the field
//
// A typed text that is no date stays in the box as typed, so the user can mend it; a save asks first:
//     if (pvDOA->refusedAtSave(this, QStringLiteral("Visit Save")))
//         return;                            // told the user, naming the box; the focus is on it
class DateEdit : public QWidget {
    Q_OBJECT
public:
    // What the box holds as it stands, typing included.
    enum class Content { Empty, Date, NotADate };

    explicit DateEdit(const QString& objectName, QWidget* parent = nullptr);

    Content content() const;
    // "" when empty, the date in the short date form when the box holds one, else the text as typed
    // (trimmed), which no caller may take for a date.
    QString Text() const;
    // Any text the date text reader accepts is shown in the short date form; another text is shown as
    // it is (and reads as no date).
    void setText(const QString& text);
    QDate date() const; // null when empty or when the box holds no date
    void setDate(const QDate& date);
    bool isEmpty() const { return content() == Content::Empty; }

    // The name a screen reader says for the box, also given to its text part, and the name the
    // refusal below uses. Without one the box takes the caption of the label that has it as its buddy.
    void setSpokenName(const QString& name);
    QString spokenName() const;

    // When the box holds a text that is no date: tells the user so, naming the box, in a message titled
    // `title`, puts the focus on the box with its text selected, and returns true. Otherwise false.
    bool refusedAtSave(QWidget* window, const QString& title);
    // The message of that refusal.
    static QString notADateText(const QString& boxName, const QString& typed);

    QLineEdit* lineEdit() const { return m_edit; }

signals:
    // The date changed through the user's typing.
    void dateEdited();
    // The field lost the keyboard focus (after a typed date was shown in its short form).
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void commitTyped();
    void showText(const QString& text);

    QLineEdit* m_edit;
    QString m_lastShown; // the text the box showed when it was last set or left
};

} // namespace brevoro
