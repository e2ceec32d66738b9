// The viewer's print set-up lists no folder and reads no file: with the database in the home folder and
// the current folder (where Qt's own print dialog would list files and read them to learn their type),
// the engine's locks on the database survive the dialog, so another program that opens and closes the
// database afterwards cannot delete its log under this one. The dialog offers printers only, never a file.
//
// The other program is this test executable started again with --open-and-close: locks between
// connections of one process do not show the fault, only locks between processes do.
#include "common/Database.h"
#include "desktop/reports/PrintSetupDialog.h"
#include "support/FixtureDb.h"
#include "support/Legibility.h"
#include "support/OtherProgram.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstring>

using namespace brevoro;

class PrintSetupTest : public QObject {
    Q_OBJECT

private slots:
    void theDialogListsNoFolderAndKeepsTheEnginesLocks() {
        if (test::onTestServer())
            QSKIP("the locks and the log are those of a database file");
        test::FixtureDb fixture(test::FixtureDb::SchemaOnly);
        const QString path = fixture.path();
        // The database where a print-to-file box would look: the home folder and the current one.
        const QByteArray home = qgetenv("HOME");
        const QString current = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(fixture.dir()));
        QDir::setCurrent(fixture.dir());
        QCOMPARE(QFileInfo(QDir::homePath()).absoluteFilePath(), QFileInfo(fixture.dir()).absoluteFilePath());
        DbConnection program(QStringLiteral("print_setup_program"));
        program.open(path);
        program.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Before')"));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));

        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setFromTo(1, 3);
            report::PrintSetupDialog dialog(printer, 3, {QStringLiteral("Ward Laser")}, QString());
            testing::showForInput(dialog);
            QTest::qWait(1000); // long enough for a file system model's thread to list and read the folder
            QVERIFY(dialog.findChildren<QFileSystemModel*>().isEmpty());
            QVERIFY(dialog.findChildren<QCompleter*>().isEmpty());
            const auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("cmbPrinter"));
            QCOMPARE(printers->count(), 1); // no "print to file" beside the printers
            const QStringList problems = testing::legibilityProblems(dialog);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
            dialog.reject();
        }

        QCOMPARE(testing::runOtherProgram(QStringLiteral("--open-and-close"), path), QString());
        qputenv("HOME", home);
        QDir::setCurrent(current);
        QVERIFY2(QFileInfo::exists(path + QStringLiteral("-wal")), "the database's log was deleted");
        QVERIFY2(QFileInfo::exists(path + QStringLiteral("-shm")),
                 "the database's shared memory was deleted");
        program.close();
    }

    // Copies and a page range chosen with the mouse and keys reach the printer, which prints to a printer
    // and never to a file.
    void theChoicesReachThePrinter() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFromTo(1, 4);
        report::PrintSetupDialog dialog(printer, 4, {QStringLiteral("Ward Laser"), QStringLiteral("Office")},
                                        QStringLiteral("Office"));
        testing::showForInput(dialog);
        QCOMPARE(dialog.cmbPrinter->currentText(), QStringLiteral("Office"));
        QVERIFY(dialog.optAllPages->isChecked());
        QVERIFY(!dialog.spnFromPage->isEnabled());
        testing::typeInto(*dialog.spnCopies, QStringLiteral("2"));
        QTest::mouseClick(dialog.optPageRange, Qt::LeftButton, {},
                          QPoint(6, dialog.optPageRange->height() / 2));
        QVERIFY(dialog.spnFromPage->isEnabled());
        testing::typeInto(*dialog.spnFromPage, QStringLiteral("2"));
        testing::typeInto(*dialog.spnToPage, QStringLiteral("3"));
        testing::press(dialog, "cmdPrint");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(printer.copyCount(), 2);
        QCOMPARE(printer.printRange(), QPrinter::PageRange);
        QCOMPARE(printer.fromPage(), 2);
        QCOMPARE(printer.toPage(), 3);
        QVERIFY(printer.outputFileName().isEmpty());
    }

    void withoutPrintersNothingCanBePrinted() {
        QPrinter printer(QPrinter::HighResolution);
        report::PrintSetupDialog dialog(printer, 1, {}, QString());
        testing::showForInput(dialog);
        QVERIFY(!dialog.cmdPrint->isEnabled());
        QVERIFY(!dialog.cmbPrinter->isEnabled());
        testing::press(dialog, "cmdCancel");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

int main(int argc, char** argv) {
    if (int code; testing::runAsOtherProgram(argc, argv, code))
        return code;
    QApplication app(argc, argv);
    PrintSetupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_setup.moc"
