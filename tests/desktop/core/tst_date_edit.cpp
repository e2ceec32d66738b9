// The shared date edit as a user types into it, and the date picker as a screen reader hears it: the
// forms a person types are read, a text that is no date stays in the box and is refused at a save with a
// message naming the box.
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/frmCalendar.h"
#include "tests/support/Controls.h"
#include "tests/support/Legibility.h"
#include "tests/support/UserInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace brevoro;
using brevoro::testing::child;

Q_DECLARE_METATYPE(brevoro::DateEdit::Content)

class DateEditTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    DateEdit* pvDOB = nullptr;
    QLineEdit* other = nullptr;

    // Types into the box and leaves it, as a user tabs on to the next field.
    void typeAndLeave(const QString& text) {
        testing::typeInto(*pvDOB->lineEdit(), text);
        if (text.isEmpty())
            QTest::keyClick(pvDOB->lineEdit(), Qt::Key_Delete); // the selected text goes
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* caption = new QLabel(QStringLiteral("DOB"), window.get());
        pvDOB = new DateEdit(QStringLiteral("pvDOB"), window.get());
        caption->setBuddy(pvDOB);
        other = new QLineEdit(window.get());
        other->setAccessibleName(QStringLiteral("Phone"));
        layout->addWidget(caption);
        layout->addWidget(pvDOB);
        layout->addWidget(other);
        testing::showForInput(*window);
    }
    void cleanup() {
        window.reset();
        releaseAllForms();
    }

    void takesTextsAndDates() {
        QVERIFY(pvDOB->Text().isEmpty());
        QVERIFY(pvDOB->date().isNull());
        QCOMPARE(pvDOB->content(), DateEdit::Content::Empty);
        pvDOB->setDate(QDate(2005, 3, 14));
        QCOMPARE(pvDOB->Text(), QStringLiteral("03/14/2005"));
        pvDOB->setText(QStringLiteral("3/4/2005"));
        QCOMPARE(pvDOB->date(), QDate(2005, 3, 4));
        QCOMPARE(pvDOB->Text(), QStringLiteral("03/04/2005"));
        pvDOB->setText(QString());
        QVERIFY(pvDOB->date().isNull());
        // One button at a date: the window's own "..." beside the box, no second one inside it.
        QVERIFY(pvDOB->findChildren<QToolButton*>().isEmpty());
    }

    void readsTheTypedFormsAndKeepsWhatIsNoDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DateEdit::Content>("content");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown"); // in the box after it is left
        QTest::newRow("MM/DD/YYYY") << "07/04/1960" << DateEdit::Content::Date << QDate(1960, 7, 4)
                                    << "07/04/1960";
        QTest::newRow("M/D/YYYY") << "7/4/1960" << DateEdit::Content::Date << QDate(1960, 7, 4) << "07/04/1960";
        QTest::newRow("MMDDYYYY") << "03102005" << DateEdit::Content::Date << QDate(2005, 3, 10)
                                  << "03/10/2005";
        QTest::newRow("impossible day") << "02/30/2026" << DateEdit::Content::NotADate << QDate()
                                        << "02/30/2026";
        QTest::newRow("half a date") << "13/45" << DateEdit::Content::NotADate << QDate() << "13/45";
        QTest::newRow("two-digit year") << "7/4/60" << DateEdit::Content::NotADate << QDate() << "7/4/60";
        QTest::newRow("emptied") << "" << DateEdit::Content::Empty << QDate() << "";
    }
    void readsTheTypedFormsAndKeepsWhatIsNoDate() {
        QFETCH(QString, typed);
        pvDOB->setDate(QDate(1931, 4, 12)); // the stored date the box held before the typing
        QSignalSpy lostFocus(pvDOB, &DateEdit::lostFocus);
        typeAndLeave(typed);
        QCOMPARE(lostFocus.count(), 1);
        QTEST(pvDOB->content(), "content");
        QTEST(pvDOB->date(), "date");
        QTEST(pvDOB->lineEdit()->text(), "shown");
        QTEST(pvDOB->Text(), "shown"); // never the stored date put back
    }

    void aTextThatIsNoDateIsRefusedNamingTheBox() {
        ScriptedPrompts::Guard prompts;
        typeAndLeave(QStringLiteral("02/30/2026"));
        QVERIFY(pvDOB->refusedAtSave(window.get(), QStringLiteral("Patient Save")));
        QCOMPARE(prompts->records.size(), 1);
        QCOMPARE(prompts->records[0].title, QStringLiteral("Patient Save"));
        QCOMPARE(prompts->records[0].text,
                 QStringLiteral("The DOB \"02/30/2026\" is not a date.  Enter a date as MM/DD/YYYY."));
        QCOMPARE(prompts->records[0].icon, PromptIcon::Exclamation);
        QCOMPARE(pvDOB->lineEdit()->text(), QStringLiteral("02/30/2026"));
        QCOMPARE(QApplication::focusWidget(), pvDOB->lineEdit()); // on the box, to be mended

        typeAndLeave(QStringLiteral("02/28/2026"));
        QVERIFY(!pvDOB->refusedAtSave(window.get(), QStringLiteral("Patient Save")));
        typeAndLeave(QString());
        QVERIFY(!pvDOB->refusedAtSave(window.get(), QStringLiteral("Patient Save")));
        QCOMPARE(prompts->records.size(), 1);
    }

    void theBoxIsNamedByItsLabelOrItsSpokenName() {
        // The text part is what a screen reader lands on; it carries the caption of the label.
        QCOMPARE(pvDOB->lineEdit()->accessibleName(), QStringLiteral("DOB"));
        QCOMPARE(testing::legibilityProblems(*window), QStringList());
        pvDOB->setSpokenName(QStringLiteral("Date of Birth"));
        QCOMPARE(pvDOB->lineEdit()->accessibleName(), QStringLiteral("Date of Birth"));
        QCOMPARE(pvDOB->spokenName(), QStringLiteral("Date of Birth"));
    }

    void theDatePickerIsNamedAndLegible() {
        frmCalendar& picker = FormSlot<frmCalendar>::get();
        picker.load(QStringLiteral("03/14/2005"));
        testing::showForInput(picker);
        QCOMPARE(testing::legibilityProblems(picker), QStringList());
        QStringList names;
        for (const char* part : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
            names << child<QToolButton>(picker, part)->accessibleName();
        QCOMPARE(names, QStringList({QStringLiteral("Previous Month"), QStringLiteral("Next Month")}));
        picker.hide();
    }
};

QTEST_MAIN(DateEditTest)
#include "tst_date_edit.moc"
