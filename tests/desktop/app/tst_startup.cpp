// The whole start-up on real files: registry, upgrade, splash, main window, and its failure reports.
#include "common/Utilities.h"
#include "desktop/app/frmSplash.h"
#include "desktop/app/modMain.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmSyncNotice.h"
#include "desktop/patient_list/frmMain.h"
#include "platform/palm/UserManager.h"
#include "support/FixtureDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace brevoro;
using brevoro::test::FixtureDb;

// Each test writes a settings file beside a fixture database, and most then run the whole of
// modMain::Main() on it and look at the outcome, the recorded prompts and the rows left behind. Qt
// Test calls init() before and cleanup() after each test, which matters because the forms, the
// connection, the registry path and the user name source are shared by the whole process.
class StartupTest : public QObject {
    Q_OBJECT

    QStringList users;
    std::function<QStringList()> palmFolderUsers; // the program's own source, kept before init() replaces it

    // Main() takes no arguments, so the settings file reaches it through the shared Registry
    // instance; the path must be set before the call.
    modMain::Outcome start(const QString& registryPath) {
        registry::Registry::instance().setPath(registryPath);
        return modMain::Main();
    }

private slots:
    void initTestCase() {
        palmFolderUsers = frmSplash::userNameSource();
    }
    void init() {
        // The lambda reads the member when the splash asks for the names, so a test may fill
        // 'users' at any point before its start. Left empty, it adds nobody, and the PC's real
        // Palm folder is not consulted.
        frmSplash::userNameSource() = [this] { return users; };
    }
    // Forms go first, while the recordsets and the connection they may use still exist; then the
    // recordsets, then the connection. Qt Test also calls this after a failed test, and one test
    // calls it itself to end a first run before a second.
    void cleanup() {
        releaseAllForms();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        users.clear();
    }

    void palmStartUpgradesLoadsAndAddsUsersOnce() {
        FixtureDb db(FixtureDb::WithDemo, /*upgraded*/ false);
        // The flag as a HotSync leaves it; the start-up loads the tables afresh anyway, so it must
        // have put the flag back to 0 by the time it returns.
        db.exec(QStringLiteral("UPDATE Prefs_T SET Refresh_Status_BT = 1"));
        // The last two names differ in case alone. The list offers one physician in two spellings
        // within a single start.
        users = {QStringLiteral("Dr Demo"), QStringLiteral("Dr New"), QStringLiteral("DR NEW")};
        // From here on message boxes are recorded instead of shown. The guard has to exist before
        // the start, or a prompt would wait for a person to answer it.
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(db.writeRegistry(QStringLiteral("palm"))), modMain::Outcome::Run);
        QVERIFY(prompts->records.isEmpty());
        QVERIFY(!g_blnPocketPC);
        // By the time Main() returns, the splash has handed over: it is unloaded and the main
        // window is on the screen.
        QVERIFY(!FormSlot<frmSplash>::isLoaded());
        QVERIFY(FormSlot<frmMain>::get().isVisible());
        QCOMPARE(db.scalar(QStringLiteral("SELECT Refresh_Status_BT FROM Prefs_T")), QStringLiteral("0"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM lkCharging_Physician_T WHERE "
                                          "Charging_Physician_NV = 'Dr New'")),
                 QStringLiteral("1"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM lkCharging_Physician_T WHERE "
                                          "Charging_Physician_NV = 'Dr Demo'")),
                 QStringLiteral("1"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Patient_T') WHERE name = "
                                          "'Patient_Type_ID'")),
                 QStringLiteral("1"));

        // A second start changes neither schema nor data.
        cleanup();
        // The cleanup() above emptied the list, so it is filled again; both names are in the table
        // by now and must not be added a second time.
        users = {QStringLiteral("Dr Demo"), QStringLiteral("Dr New")};
        // Taken after the first start, so its upgrade and its new physician are part of the
        // baseline and only the second start's changes would show.
        const QString schema = db.scalar(QStringLiteral("PRAGMA schema_version"));
        const QString physicians = db.scalar(QStringLiteral("SELECT count(*) FROM lkCharging_Physician_T"));
        QCOMPARE(start(db.writeRegistry(QStringLiteral("palm"))), modMain::Outcome::Run);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA schema_version")), schema);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM lkCharging_Physician_T")), physicians);
    }

    // The users as the program reads them from the Palm folder: two whose names give one user id both
    // become charging physicians, and neither twice.
    void palmFolderUsersWithOneIdAreBothAdded() {
        const QStringList pair = {QStringLiteral("Dr 228598"), QStringLiteral("Dr 800716")};
        // Makes sure that the pair still collides. If the id calculation changed, the test below
        // would pass without trying two users with one id.
        QCOMPARE(palm::UserManager::userIdForName(pair[0]), palm::UserManager::userIdForName(pair[1]));
        QTemporaryDir palmFolder;
        QVERIFY(palmFolder.isValid());
        for (const QString& name : pair + QStringList{QStringLiteral("Dr Demo")})
            palm::UserManager(palmFolder.path()).addUser(name);
        // Restores the variable in its destructor, because a failing QCOMPARE returns from the
        // test at once. The member 'saved' is initialised before the constructor body sets the new
        // value. A null array means the variable was not set at all, which differs from set but
        // empty. Being declared after palmFolder, it is destroyed first, so the variable is put
        // back before the folder is removed.
        struct PalmRoot {
            const QByteArray saved = qgetenv("BREVORO_PALM_ROOT");
            explicit PalmRoot(const QString& path) { qputenv("BREVORO_PALM_ROOT", path.toUtf8()); }
            ~PalmRoot() {
                if (saved.isNull())
                    qunsetenv("BREVORO_PALM_ROOT");
                else
                    qputenv("BREVORO_PALM_ROOT", saved);
            }
        } palmRoot(palmFolder.path());
        // Undoes what init() did for this one test, so the names come from the folder the variable
        // points at. The next init() replaces the source again.
        frmSplash::userNameSource() = palmFolderUsers;

        FixtureDb db(FixtureDb::WithDemo, true);
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(db.writeRegistry(QStringLiteral("palm"))), modMain::Outcome::Run);
        QVERIFY(prompts->records.isEmpty());
        // One sorted string checks both directions at once: a user left out shortens it, and a
        // user added twice repeats the name.
        QCOMPARE(db.rows(QStringLiteral("SELECT Charging_Physician_NV FROM lkCharging_Physician_T WHERE "
                                        "Charging_Physician_NV IN ('Dr 228598', 'Dr 800716', 'Dr Demo') "
                                        "ORDER BY Charging_Physician_NV"))
                     .join(QStringLiteral(", ")),
                 QStringLiteral("Dr 228598, Dr 800716, Dr Demo"));
    }

    void splashShowsEveryCaptionInOrder() {
        FixtureDb db(FixtureDb::WithDemo, true);
        ScriptedPrompts::Guard prompts;
        registry::Registry::instance().setPath(db.writeRegistry());
        // The splash is shown here without Main(), so this call has to do what comes before it in
        // a start: open the shared connection on the fixture.
        modMain::upgradeSchema(deBrevoroPC::instance(), db.path());
        frmSplash& splash = FormSlot<frmSplash>::get();
        splash.ShowForm();
        // The whole list is compared, so a caption that is added, dropped, repeated or moved fails
        // the test. The last one belongs to no table; it closes the loading.
        QCOMPARE(
            splash.captionsShown(),
            QStringList({"Loading Patient Table...", "Loading Allergy Table...", "Loading Location Table...",
                         "Loading Medication Table...", "Loading Physician Table...",
                         "Loading VisitType Table...", "Loading CPT Table...", "Loading ICD9 Table...",
                         "Loading Modifier Table...", "Loading Saved Preferences...",
                         "Loading Charging Physician Table...", "Initializing... Please wait..."}));
    }

    void theMainWindowAnnouncesTheHotSyncsAfterTheStartOnly() {
        FixtureDb db(FixtureDb::WithDemo, true);
        // A HotSync that finished while the program was not running.
        db.exec(QStringLiteral("UPDATE Prefs_T SET Refresh_Status_BT = 1, Refresh_Count_IN = 5"));
        int notices = 0;
        // Swaps the notice's refresh action for a counter and puts the original back on any exit
        // from the test. The original is not called, so a notice raises the count and reloads
        // nothing.
        struct CountNotices {
            std::function<void()> original = frmSyncNotice::refreshAction();
            explicit CountNotices(int& n) { frmSyncNotice::refreshAction() = [&n] { ++n; }; }
            ~CountNotices() { frmSyncNotice::refreshAction() = original; }
        } counting(notices);
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(db.writeRegistry()), modMain::Outcome::Run);
        // The start clears the flag but leaves the count at 5. That 5 is what the window measures
        // later HotSyncs against.
        QCOMPARE(db.rows(QStringLiteral("SELECT Refresh_Status_BT, Refresh_Count_IN FROM Prefs_T")),
                 QStringList({"0|5"}));

        // The next HotSync ends before the main window's first tick, and another PC's program clears its
        // flag first: the count the start-up read still tells this program that it came after.
        db.exec(QStringLiteral("UPDATE Prefs_T SET Refresh_Count_IN = 6"));
        auto* tmrSynch = FormSlot<frmMain>::get().findChild<QTimer*>(QStringLiteral("tmrSynch"));
        QVERIFY(tmrSynch);
        tmrSynch->setInterval(20); // the main window's own poll, quickened
        // Waits with the event loop running, since the timer ticks only there. The exact 1 also
        // shows that the HotSync from before the start was not announced.
        QTRY_COMPARE(notices, 1);
        // About ten more ticks at 20 ms. Once 6 has been noticed it must count as seen, or the
        // notice would come back with each tick.
        QTest::qWait(200);
        QCOMPARE(notices, 1);
        QVERIFY(prompts->records.isEmpty());
    }

    // The value is matched by case: 'palm' is known and 'Palm' is not. An unknown or empty value
    // brings the warning and then runs as the Palm platform. The 'Palm' row follows 'ppc', which
    // leaves the global flag true, so it also shows that a start sets the flag anew.
    void platformValues_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<bool>("pocketPc");
        QTest::newRow("palm") << "palm" << false << false;
        QTest::newRow("ppc") << "ppc" << false << true;
        QTest::newRow("Palm") << "Palm" << true << false;
        QTest::newRow("empty") << "" << true << false;
    }
    void platformValues() {
        QFETCH(QString, platform);
        QFETCH(bool, warned);
        QFETCH(bool, pocketPc);
        FixtureDb db(FixtureDb::WithDemo, true);
        users = {QStringLiteral("Dr Other")};
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(db.writeRegistry(platform)), modMain::Outcome::Run);
        QCOMPARE(g_blnPocketPC, pocketPc);
        // Compares presence with expectation in both directions: a known value must not bring the
        // message, an unknown one must.
        QCOMPARE(!prompts->texts().filter(QStringLiteral("Platform settings have been lost.")).isEmpty(),
                 warned);
        if (warned) {
            // The value's own words first, then the reinstall message.
            const QString said = prompts->records.first().text;
            QVERIFY2(said.startsWith(
                         QStringLiteral("The settings file '%1' holds")
                             .arg(QFileInfo(db.dir() + QStringLiteral("/registry.reg")).absoluteFilePath())),
                     qPrintable(said));
            QVERIFY2(said.endsWith(QStringLiteral(
                         "\r\n\r\nPlease reinstall the application.  Platform settings have been lost.")),
                     qPrintable(said));
            // The plain application title and no icon: this is a notice on the way, not the
            // critical report that ends a start.
            QCOMPARE(prompts->records.first().title, QStringLiteral("Brevoro"));
            QCOMPARE(prompts->records.first().icon, PromptIcon::None);
        }
        // Users are read on the Palm platform only.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM lkCharging_Physician_T WHERE "
                                          "Charging_Physician_NV = 'Dr Other'")),
                 pocketPc ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // A settings file holding the database password: refused with the file and the mend named when other
    // users of the PC may read it, as the PostgreSQL client refuses its own password file; the start-up
    // goes on (the desktop never sends the password).
    void aPasswordOthersCanReadIsNamedWithItsMend_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("warned");
        QTest::newRow("0600 with a password") << 0600 << true << false;
        QTest::newRow("0644 with a password") << 0644 << true << true;
        QTest::newRow("0640 with a password") << 0640 << true << true;
        QTest::newRow("0604 with a password") << 0604 << true << true;
        QTest::newRow("0644 without one") << 0644 << false << false;
    }
    void aPasswordOthersCanReadIsNamedWithItsMend() {
        QFETCH(int, mode);
        QFETCH(bool, password);
        QFETCH(bool, warned);
        FixtureDb db(FixtureDb::WithDemo, true);
        const QString registryPath = db.writeRegistry();
        // The file object lives in this block alone, so the added lines are closed out to the disk
        // before the rights are changed and the start-up reads the file.
        if (password) {
            QFile f(registryPath);
            QVERIFY(f.open(QIODevice::Append));
            f.write("\n[HKEY_CLASSES_ROOT\\Brevoro]\n\"DatabasePassword\"=\"qzxjvkw\"\n");
        }
        // Turns the octal mode into Qt's flags bit by bit. For 0640, the 0600 bits give the owner
        // read and write, 040 gives the group read, and 04 is not set, so others get nothing.
        QVERIFY(QFile::setPermissions(registryPath, QFileDevice::Permissions(
                                                        ((mode & 0600) ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : QFileDevice::Permissions()) |
                                                        ((mode & 040) ? QFileDevice::ReadGroup : QFileDevice::Permissions()) |
                                                        ((mode & 04) ? QFileDevice::ReadOther : QFileDevice::Permissions()))));
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(registryPath), modMain::Outcome::Run);
        // Filters by the phrase so that only this warning is counted; it must come exactly once,
        // not once for each reading of the file.
        const QStringList said = prompts->texts().filter(QStringLiteral("database password"));
        QCOMPARE(said.size(), warned ? 1 : 0);
        if (warned) {
            QVERIFY2(said.first().contains(QStringLiteral("chmod 600 '%1'").arg(QFileInfo(registryPath).absoluteFilePath())),
                     qPrintable(said.first()));
            // The prompt names the file and the command to run, but must not show the password
            // itself.
            QVERIFY(!said.first().contains(QStringLiteral("qzxjvkw")));
        }
    }

    // A start-up that cannot go on says why in its first words: the settings file, its section and value,
    // or the database and why it cannot be opened; never that a connection is closed. A missing platform
    // value is named the same way, and the program goes on.
    void theFirstWordsNameTheCause_data() {
        QTest::addColumn<QString>("platform"); // the platform section's lines; "-": no settings file at all
        QTest::addColumn<QString>("brevoro");  // the Brevoro section's lines ("" none); %DB% the database
        QTest::addColumn<QString>(
            "database");                   // fixture, missing, junk, nowhere (no server answers), locked out
        QTest::addColumn<QString>("said"); // the first prompt's first words; %FILE% the settings file
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("runs");
        const QString palm = QStringLiteral("\"MobilePlatform\"=\"palm\"");
        const QString database = QStringLiteral("\"Database\"=\"%DB%\"");
        // Shared by two rows: a Database value that is absent and one whose name is misspelt must
        // read the same, with the name the program looked for.
        const QString noDatabase = QStringLiteral("The settings file '%FILE%' has no value \"Database\" in "
                                                  "the section [HKEY_CLASSES_ROOT\\Brevoro].");
        // With '-' no file is written at all, so the first words can name only the path. The other
        // columns play no part in this row.
        QTest::newRow("no settings file") << "-"
                                          << ""
                                          << "fixture"
                                          << "The settings file '%FILE%' does not exist." << 1 << false;
        QTest::newRow("no Brevoro section")
            << palm << ""
            << "fixture"
            << "The settings file '%FILE%' has no section [HKEY_CLASSES_ROOT\\Brevoro]" << 1 << false;
        QTest::newRow("no Database value") << palm << "\"InstallDir\"=\"/opt/brevoro\""
                                           << "fixture" << noDatabase << 1 << false;
        QTest::newRow("misspelt Database") << palm << "\"Databse\"=\"%DB%\""
                                           << "fixture" << noDatabase << 1 << false;
        // The only row that runs on: a platform value that cannot be found costs one prompt, while
        // a database that cannot be found or opened ends the start.
        QTest::newRow("misspelt MobilePlatform")
            << "\"MobilPlatform\"=\"palm\"" << database << "fixture"
            << "The settings file '%FILE%' has no value \"MobilePlatform\" in the section "
               "[HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro]."
            << 1 << true;
        QTest::newRow("database file missing") << palm << database << "missing"
                                               << "The database file '%DB%' does not exist." << 1 << false;
        QTest::newRow("unreadable database") << palm << database << "junk"
                                             << "'%DB%' is not a database file." << 1 << false;
        // The text stops after the colon because the reason that follows is the database client's
        // own wording.
        QTest::newRow("server unreachable")
            << palm << database << "nowhere"
            << "The database 'brevoro' on the server %HOST% cannot be opened: " << 1 << false;
        QTest::newRow("password in the address")
            << palm << database << "password in the address"
            << "The database address must not hold a password" << 1 << false;
        // Four prompts: three refusals that ask for another try, then the fourth that ends the
        // start. The first is compared here, the last at the end of the test.
        QTest::newRow("password refused") << palm << database << "locked out"
                                          << "Login failed for ''.  Please try again." << 4 << false;
    }
    void theFirstWordsNameTheCause() {
        QFETCH(QString, platform);
        QFETCH(QString, brevoro);
        QFETCH(QString, database);
        QFETCH(QString, said);
        QFETCH(int, prompts);
        QFETCH(bool, runs);
        FixtureDb db(FixtureDb::WithDemo, true);
        // An empty folder with two uses: as the server's socket folder where nothing listens, and
        // as the place of a password file that does not exist.
        QTemporaryDir nowhere;
        QString address = db.path();
        QString host;
        if (database == QStringLiteral("missing")) {
            if (test::onTestServer())
                QSKIP("A missing database file: a server database has no file here.");
            address = db.dir() + QStringLiteral("/gone.db");
        } else if (database == QStringLiteral("junk")) {
            // 2048 bytes of one letter: the file is there and can be read, but it lacks the header
            // that starts an SQLite file. Leaving the block closes it, so the bytes are on the
            // disk before the start.
            address = db.dir() + QStringLiteral("/junk.db");
            QFile junk(address);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(2048, 'j'));
        } else if (database == QStringLiteral("nowhere")) {
            host = nowhere.path();
            // The PostgreSQL client takes a host that begins with a slash as a folder of Unix
            // sockets. Inside an address the slashes must be percent-encoded, so /tmp/x becomes
            // %2Ftmp%2Fx. A further arg() after this one would take the %2 for a place marker.
            address = QStringLiteral("postgresql://%1/brevoro?user=doc")
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(host)));
        } else if (database == QStringLiteral("password in the address")) {
            address = QStringLiteral("postgresql://dbserver/brevoro?user=practice&password=qzxjvkw");
        } else if (database == QStringLiteral("locked out")) {
            if (!test::onTestServer())
                QSKIP("A login refused for want of its password: a server's login.");
            // Replaces only the user, up to the next '&', so the server, database and other
            // settings of the fixture's address stay as they are.
            address.replace(QRegularExpression(QStringLiteral("user=[^&]*")),
                            QStringLiteral("user=brevoro_pw"));
        }
        // No password file: the login that needs one gets none.
        const QByteArray savedPassFile = qgetenv("PGPASSFILE");
        // PGPASSFILE tells the PostgreSQL client where its password file is. Without this the
        // tester's own file could supply a password and the refusal would not happen.
        qputenv("PGPASSFILE", nowhere.filePath(QStringLiteral("pgpass")).toLocal8Bit());
        const QString registryPath = db.dir() + QStringLiteral("/settings.reg");
        if (platform != QStringLiteral("-")) {
            QFile f(registryPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The platform section is written for each row that has a file, the Brevoro section
            // only when the row gives lines for it; that is how the row without the section comes
            // about.
            QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                          "[HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro]\r\n") +
                           platform + QStringLiteral("\r\n");
            if (!brevoro.isEmpty())
                text +=
                    QStringLiteral("\r\n[HKEY_CLASSES_ROOT\\Brevoro]\r\n") + brevoro + QStringLiteral("\r\n");
            // The address goes in last, once the text is complete, so a row can put %DB% in any of
            // its lines. The file is closed at the end of the block, before the start reads it.
            f.write(text.replace(QStringLiteral("%DB%"), address).toUtf8());
        }
        // Fills the expected words from the same address and host as the settings file, since the
        // folders have new names in each run.
        said.replace(QStringLiteral("%FILE%"), QFileInfo(registryPath).absoluteFilePath())
            .replace(QStringLiteral("%DB%"), address)
            .replace(QStringLiteral("%HOST%"), host);

        ScriptedPrompts::Guard recorded;
        const modMain::Outcome outcome = start(registryPath);
        // Put back directly after the start, ahead of the comparisons, since a failing one returns
        // from the test and would leave the variable changed for those that follow.
        if (savedPassFile.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", savedPassFile);
        QCOMPARE(outcome, runs ? modMain::Outcome::Run : modMain::Outcome::Exit);
        QCOMPARE(recorded->records.size(), prompts);
        QVERIFY2(recorded->records.first().text.startsWith(said), qPrintable(recorded->records.first().text));
        // Goes through all the prompts, not just the first: none may fall back on a bare complaint
        // about a closed object, nor repeat the password from the address.
        for (const PromptRecord& r : recorded->records) {
            QVERIFY2(!r.text.contains(QStringLiteral("object is closed")), qPrintable(r.text));
            QVERIFY2(!r.text.contains(QStringLiteral("qzxjvkw")), qPrintable(r.text));
        }
        if (runs)
            QVERIFY(recorded->records.first().text.endsWith(
                QStringLiteral("Please reinstall the application.  Platform settings have been lost.")));
        if (database == QStringLiteral("locked out"))
            QVERIFY2(recorded->records.last().text.startsWith(
                         QStringLiteral("Login failed for ''.  Login attempts exceeded.")),
                     qPrintable(recorded->records.last().text));
    }

    void oneCharacterDatabaseValueGivesAnEmptyPath() {
        FixtureDb db(FixtureDb::SchemaOnly, true);
        const QString registryPath = db.dir() + QStringLiteral("/one.reg");
        QFile f(registryPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro]\n"
                "\"MobilePlatform\"=\"palm\"\n\n[HKEY_CLASSES_ROOT\\Brevoro]\n\"Database\"=\"\"\n");
        // QFile buffers what it writes, and this object lives until the end of the test, so
        // without the close the start-up could read a file that is still empty.
        f.close();
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(registryPath), modMain::Outcome::Exit);
        QCOMPARE(g_strDatabasePath, QString());
        QVERIFY2(prompts->texts().last().startsWith(
                     QStringLiteral("The settings file '%1' holds no text in the value \"Database\"")
                         .arg(QFileInfo(registryPath).absoluteFilePath())),
                 qPrintable(prompts->texts().last()));
    }

    void notADatabaseAndReadOnlyFilesAreReportedUntouched() {
        if (test::onTestServer())
            QSKIP("A read-only or damaged database file: a server database has no file here.");
        // An old schema on purpose: the start has something to add and so a reason to write, which
        // the read-only file must stop.
        FixtureDb db(FixtureDb::WithDemo, false);
        const QString registryPath = db.writeRegistry();
        QFile::setPermissions(db.path(), QFileDevice::ReadOwner);
        {
            ScriptedPrompts::Guard prompts;
            QCOMPARE(start(registryPath), modMain::Outcome::Exit);
            QVERIFY(prompts->texts().last().contains(QStringLiteral("is read-only")));
        }
        // Write access comes back here because the same file is overwritten with junk further
        // down.
        QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Zero means the column was not added: the refused start left the old schema as it was.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Patient_T') WHERE name = "
                                          "'Patient_Type_ID'")),
                 QStringLiteral("0"));

        // Overwrites the database in place, so the settings file written earlier still points at
        // it and the second start meets the junk under the same path.
        QFile junk(db.path());
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write(QByteArray(2048, 'j'));
        junk.close();
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(registryPath), modMain::Outcome::Exit);
        QVERIFY(prompts->texts().last().contains(QStringLiteral("is not a database file")));
        QFile check(db.path());
        check.open(QIODevice::ReadOnly);
        // The bytes must be the same ones: a start that refuses a file must not create a new
        // database over it or append to it.
        QCOMPARE(check.readAll(), QByteArray(2048, 'j'));
    }

    void damagedRegistryFileIsReportedAndEnds() {
        FixtureDb db(FixtureDb::SchemaOnly, true);
        const QString registryPath = db.dir() + QStringLiteral("/bad.reg");
        QFile f(registryPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Windows Registry Editor Version 5.00\n[HKEY_CLASSES_ROOT\\Brevoro\n");
        f.close();
        ScriptedPrompts::Guard prompts;
        QCOMPARE(start(registryPath), modMain::Outcome::Exit);
        // One prompt and no more: a file that cannot be parsed ends the start at once, without the
        // platform warning on top.
        QCOMPARE(prompts->records.size(), 1);
        QVERIFY(prompts->records.first().text.contains(QStringLiteral("bad.reg, line 2")));
        QCOMPARE(prompts->records.first().icon, PromptIcon::Critical);
    }
};

// Supplies main(): it creates the application object that the windows and timers need and runs the
// private slots in the order they are declared.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
