// The file dialog behind every file choice lists the database's folder without opening the database
// file: the engine's locks on it survive, so another program that opens and closes the database
// afterwards cannot delete its log under this one, and what this program writes later reaches the file.
//
// The other program is this test executable started again with --open-and-close or --read: locks
// between connections of one process do not show the fault, only locks between processes do.
#include "common/Database.h"
#include "desktop/core/PromptService.h"
#include "support/FixtureDb.h"
#include "support/OtherProgram.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace brevoro;

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void listingTheDatabaseFolderKeepsTheEnginesLocks_data() {
        QTest::addColumn<bool>("saving");
        QTest::newRow("open a file (attach)") << false;
        QTest::newRow("save a file (PDF export)") << true;
    }
    void listingTheDatabaseFolderKeepsTheEnginesLocks() {
        QFETCH(bool, saving);
        if (test::onTestServer())
            QSKIP("The engine's locks on a database file: a server database has no file here.");
        test::FixtureDb fixture(test::FixtureDb::SchemaOnly);
        const QString path = fixture.path();
        DbConnection program(QStringLiteral("file_dialogs_program"));
        program.open(path); // the running program, in WAL mode, holding the database open
        program.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('Before')"));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-shm")));

        // The dialog shows the database's folder in its detailed view (names, sizes, types) and has
        // listed every file in it.
        const std::unique_ptr<QFileDialog> dialog =
            makeFileDialog(nullptr, QStringLiteral("Attach File"),
                           saving ? fixture.dir() + QStringLiteral("/report.pdf") : fixture.dir(), QString());
        dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setViewMode(QFileDialog::Detail);
        QCOMPARE(dialog->directory().absolutePath(), QFileInfo(fixture.dir()).absoluteFilePath());
        auto* files = dialog->findChild<QFileSystemModel*>();
        QVERIFY(files);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QModelIndex folder = files->index(fixture.dir());
        QTRY_VERIFY(files->rowCount(folder) >= 3); // the database, its log and its shared memory
        const QModelIndex database = files->index(path);
        QVERIFY(database.isValid());
        // Icons and types of every listed file have been asked for and given.
        for (int row = 0; row < files->rowCount(folder); ++row) {
            const QModelIndex file = files->index(row, 0, folder);
            QVERIFY(!files->data(file, Qt::DecorationRole).isNull());
            QTRY_VERIFY(!files->type(file).isEmpty());
        }
        QTest::qWait(300); // the dialog's model gathers file details in a thread of its own
        const QString typeShown = files->type(database);
        dialog->reject();

        // Another program opens and closes the database: it must find this one still holding it.
        QCOMPARE(testing::runOtherProgram(QStringLiteral("--open-and-close"), path), QString());
        QVERIFY2(QFileInfo::exists(path + QStringLiteral("-wal")), "the database's log was deleted");
        QVERIFY2(QFileInfo::exists(path + QStringLiteral("-shm")), "the database's shared memory was deleted");
        QCOMPARE(typeShown, QStringLiteral("DB File")); // told by its name, not by reading it

        // What this program writes afterwards reaches the database that others read.
        program.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('After')"));
        const QStringList seen =
            testing::runOtherProgram(QStringLiteral("--read"), path).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(seen.contains(QStringLiteral("Before")) && seen.contains(QStringLiteral("After")),
                 qPrintable(seen.join(u',')));
        program.close();
    }

    void theDialogIsQtsOwnAndStartsWhereItIsTold() {
        test::FixtureDb fixture(test::FixtureDb::SchemaOnly);
        const std::unique_ptr<QFileDialog> dialog =
            makeFileDialog(nullptr, QStringLiteral("Export Report"), fixture.dir() + QStringLiteral("/Charges.pdf"),
                           QStringLiteral("PDF files (*.pdf)"));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Export Report"));
        QCOMPARE(dialog->nameFilters(), QStringList({QStringLiteral("PDF files (*.pdf)")}));
        QCOMPARE(dialog->directory().absolutePath(), QFileInfo(fixture.dir()).absoluteFilePath());
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("Charges.pdf"));
    }
};

int main(int argc, char** argv) {
    if (int code; testing::runAsOtherProgram(argc, argv, code))
        return code;
    QApplication app(argc, argv);
    FileDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_dialogs.moc"
