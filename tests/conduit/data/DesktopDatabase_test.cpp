/*
 * Runs the connection step of a HotSync against a throwaway database and checks what the caller is
 * left with: an open or closed connection on DE1, the no-error flag, the logged lines and the
 * number of passes. A run is driven by a registry text that names the database and may hold a
 * password, and by an opener that a test can replace to make opening or upgrading fail. The
 * connection, flag and lines belong to the fixture and outlast a run, so a test that runs the gate
 * twice closes the connection or clears them in between. Database contents are checked through the
 * fixture's own handle after the HotSync's connection is closed.
 */
#include "conduit/data/DesktopDatabase.h"

#include "common/Database.h"
#include "de1_support.h"
#include "platform/registry/Registry.h"
#include "support/InjectedFault.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace brevoro::conduit {
namespace {

using brevoro::test::FixtureDb;

// An unlikely run of letters, so that finding it in a log line means the password itself leaked
// and not that an ordinary word matched.
const QString kSecret = QStringLiteral("qzxjvkw");

// A database file, a registry naming it, DE1, and the run's no-error flag and log.
struct Gate {
    // With withDatabaseValue false the registry gets no "Database" line of its own, so a test can
    // leave the value out or supply another one through extraRegistryLines without having two.
    // Each extra line must bring its own line end.
    explicit Gate(FixtureDb::Content content = FixtureDb::WithDemo, bool upgraded = true,
                  const QString& extraRegistryLines = {}, bool withDatabaseValue = true)
        : db(content, upgraded),
          registry(test::writeBrevoroKey(db.dir(), (withDatabaseValue ? QStringLiteral("\"Database\"=") +
                                                                            test::registryText(db.path()) +
                                                                            QStringLiteral("\r\n")
                                                                      : QString()) +
                                                       extraRegistryLines)),
          de(QStringLiteral("gate-test")) {}

    // Each call makes a new DesktopDatabase on the same DE1, flag and registry. Lines are
    // appended, not replaced, and the callback holds this Gate's address, so the Gate must stay in
    // place while the result is in use.
    DesktopDatabase gate(DatabaseOpener opener = standardOpener()) {
        ConnectionLog log;
        log.writeError = [this](const QString& line) { lines.append(line); };
        return DesktopDatabase(de, noError, log, registry, std::move(opener));
    }
    QStringList columns(const QString& table) const {
        return db.execScalarColumn(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    }

    // Must stay declared before registry: members are initialised in this order, and the registry
    // text is built from db's directory and path.
    FixtureDb db;
    registry::Registry registry;
    DE1 de;
    bool noError = true;
    QStringList lines;
};

TEST(DesktopDatabase, ACurrentFileOpensAtTheFirstAttemptAndStaysAsItWas) {
    Gate g;
    // The value 1 is a marker. An upgrade sets the types to 0, so a type that is still 1 after the
    // run shows that no upgrade touched the rows.
    g.db.exec("UPDATE Patient_T SET Patient_Type_ID = 1");
    auto gate = g.gate();
    ASSERT_TRUE(gate.isDBConnectionOpen());
    EXPECT_TRUE(g.de.dbconnBrevoro().isOpen());
    EXPECT_TRUE(g.noError);
    EXPECT_TRUE(g.lines.isEmpty());
    EXPECT_EQ(gate.lastUpgrade().passes, 1);
    g.de.dbconnBrevoro().close();
    EXPECT_EQ(g.db.scalar("SELECT count(*) FROM Patient_T WHERE Patient_Type_ID <> 1"), "0");
}

// The HotSync's connection commits to the disk: its last commit is there before the handheld's files are
// renamed (also after the upgrade opened it a second time).
TEST(DesktopDatabase, TheConnectionOfTheHotSyncCommitsToTheDisk) {
    if (brevoro::test::onTestServer())
        GTEST_SKIP() << "a database file's setting";
    Gate g(FixtureDb::WithDemo, /*upgraded*/ false);
    auto gate = g.gate();
    ASSERT_TRUE(gate.isDBConnectionOpen());
    // Asserted first, because with a single pass the setting below would be read from a connection
    // that had not been opened again.
    ASSERT_EQ(gate.lastUpgrade().passes, 2);
    // SQLite keeps this setting per connection and not in the file, so it has to be asked of the
    // HotSync's own connection; the fixture's handle would answer for itself.
    QSqlQuery synchronous = g.de.dbconnBrevoro().exec(QStringLiteral("PRAGMA synchronous"));
    ASSERT_TRUE(synchronous.next());
    EXPECT_EQ(synchronous.value(0).toInt(), 2) << "2 = FULL; a lower level may lose merges at a power cut";
}

// Which columns an older file lacks, and what one HotSync makes of it.
TEST(DesktopDatabase, AnOlderFileGetsTheMissingColumnsAndTheFavouritesTableOnce) {
    struct Case {
        const char* what;
        bool hasPatientType;
        int passes;
    };
    // One missing column is enough for a second pass, so both cases expect 2. They differ in what
    // was added: without the patient type both flags are true, with it only addedAssisting is.
    for (const Case& c : {Case{"neither column", false, 2}, Case{"only the patient type", true, 2}}) {
        SCOPED_TRACE(c.what);
        Gate g(FixtureDb::WithDemo, /*upgraded*/ false);
        // On an empty table the counts of wrong types below would be 0 whatever the upgrade did.
        ASSERT_GT(g.db.scalar("SELECT count(*) FROM Patient_T").toInt(), 0);
        // Starting from 1 makes the later check for 0 tell something: the reset must then come
        // from the upgrade, although the type column was there already. That check uses IS NOT,
        // which also counts NULL types, where <> would pass over them.
        if (c.hasPatientType)
            g.db.exec("ALTER TABLE Patient_T ADD COLUMN Patient_Type_ID INTEGER; UPDATE Patient_T SET "
                      "Patient_Type_ID = 1");
        auto gate = g.gate();
        ASSERT_TRUE(gate.isDBConnectionOpen());
        EXPECT_TRUE(g.noError);
        EXPECT_TRUE(g.lines.isEmpty());
        EXPECT_EQ(gate.lastUpgrade().passes, c.passes);
        EXPECT_EQ(gate.lastUpgrade().addedPatientType, !c.hasPatientType);
        EXPECT_TRUE(gate.lastUpgrade().addedAssisting);
        EXPECT_TRUE(g.de.dbconnBrevoro().isOpen());
        g.de.dbconnBrevoro().close();
        EXPECT_EQ(g.columns("Patient_T").count("Patient_Type_ID"), 1);
        EXPECT_EQ(g.columns("Visit_T").count("Assisting_NV"), 1);
        // Every patient's type becomes 0, also when only the visit column was added.
        EXPECT_EQ(g.db.scalar("SELECT count(*) FROM Patient_T WHERE Patient_Type_ID IS NOT 0"), "0");
        // What the desktop program's start-up adds, so a HotSync on a file it never opened works.
        EXPECT_EQ(g.db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'lkPalmCPT_T'"), "1");

        // The next HotSync finds both and changes nothing.
        g.db.exec("UPDATE Patient_T SET Patient_Type_ID = 1");
        auto again = g.gate();
        ASSERT_TRUE(again.isDBConnectionOpen());
        EXPECT_EQ(again.lastUpgrade().passes, 1);
        g.de.dbconnBrevoro().close();
        EXPECT_EQ(g.db.scalar("SELECT count(*) FROM Patient_T WHERE Patient_Type_ID <> 1"), "0");
    }
}

TEST(DesktopDatabase, AnAddThatFailsEndsTheRunWithTheFunctionLineAndNoHalfUpgrade) {
    Gate g(FixtureDb::WithDemo, /*upgraded*/ false);
    // The file opens normally and only then are writes refused, so the failure falls in the
    // upgrade and not in the opening. That is why the function line is expected here instead of
    // the open failure text.
    auto gate = g.gate([](DbConnection& connection, const QString& path, const std::optional<QString>&) {
        connection.open(path);
        brevoro::test::refuseWritesOf(connection);
    });
    EXPECT_FALSE(gate.isDBConnectionOpen());
    EXPECT_FALSE(g.noError);
    ASSERT_EQ(g.lines.size(), 1);
    // The error number is left out of the comparison and the description is looked for separately,
    // so the test holds whatever the database reports. This text separates its parts with a bare
    // \r, unlike the \r\n of the open failure text.
    EXPECT_TRUE(g.lines[0].startsWith(
        "brevoro_conduit - Sync Error in Function: isDBConnectionOpen\r Error Number: "))
        << g.lines[0].toStdString();
    EXPECT_TRUE(g.lines[0].contains("\rError Description: "));
    g.de.dbconnBrevoro().close();
    EXPECT_EQ(g.columns("Patient_T").count("Patient_Type_ID"), 0);
}

TEST(DesktopDatabase, AMissingDatabaseValueFailsBothAttemptsWithTwoLines) {
    // The password is configured although no database is named, so that the check for it in the
    // log lines has something to find.
    Gate g(FixtureDb::SchemaOnly, true,
           QStringLiteral("\"DatabasePassword\"=") + test::registryText(kSecret) + "\r\n",
           /*withDatabaseValue*/ false);
    auto gate = g.gate();
    EXPECT_FALSE(gate.isDBConnectionOpen());
    EXPECT_FALSE(g.noError);
    EXPECT_FALSE(g.de.dbconnBrevoro().isOpen());
    // Both attempts log here, because only a refused password keeps the first one silent.
    ASSERT_EQ(g.lines.size(), 2);
    for (const QString& line : g.lines) {
        EXPECT_TRUE(
            line.startsWith("brevoro_conduit - An unexpected error occurred while loading the 'Brevoro' "
                            "application:\r\n"));
        EXPECT_TRUE(line.contains("\r\n(Number: -2147467259, Source: DbConnection.Open)\r\n\r\nADO Error "
                                  "-2147467259: "));
        EXPECT_FALSE(line.contains(kSecret));
    }
}

// A store that honours a password: it refuses the first attempt as a protected file does.
struct ProtectedStore {
    QString password;
    // One entry for each call, added before the password is compared, so refused attempts are
    // recorded too. An entry without a value means that no password was passed, which differs from
    // an empty one.
    QList<std::optional<QString>> attempts;
    DatabaseOpener opener() {
        return [this](DbConnection& connection, const QString& path, const std::optional<QString>& given) {
            attempts.append(given);
            // An optional without a value is unequal to every string, so an attempt without a
            // password is refused whatever the store's password is.
            if (given != password)
                throw connection.failure(errnum::kAuthenticationFailed,
                                         QStringLiteral("Not a valid password."),
                                         QStringLiteral("DbConnection.Open"));
            // The fixture's file has no protection of its own, so the given password is checked
            // above and not passed on.
            connection.open(path);
        };
    }
};

TEST(DesktopDatabase, AProtectedFileOpensSilentlyAtTheSecondAttemptWithTheConfiguredPassword) {
    struct Case {
        const char* what;
        QString registryLines;
        QString expectedPassword;
    };
    // With no "DatabasePassword" line the second attempt falls back to "brevoro", so the recorded
    // attempts are no value, then "brevoro".
    const QList<Case> cases = {
        {"configured", QStringLiteral("\"DatabasePassword\"=") + test::registryText(kSecret) + "\r\n",
         kSecret},
        {"default", QString(), QStringLiteral("brevoro")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gate g(FixtureDb::SchemaOnly, true, c.registryLines);
        ProtectedStore store{c.expectedPassword, {}};
        auto gate = g.gate(store.opener());
        ASSERT_TRUE(gate.isDBConnectionOpen());
        EXPECT_TRUE(g.noError);
        EXPECT_TRUE(g.lines.isEmpty());
        ASSERT_EQ(store.attempts.size(), 2);
        EXPECT_FALSE(store.attempts[0].has_value());
        EXPECT_EQ(store.attempts[1], c.expectedPassword);
        EXPECT_EQ(configuredDatabasePassword(g.registry), c.expectedPassword);
    }
}

// A password in a settings file that other users of the PC can read is not sent; the log names the file
// and the mend, never the password. Once the file is the owner's alone, the password opens the database.
TEST(DesktopDatabase, APasswordOthersCanReadIsNotUsedAndTheLogSaysHowToMendIt) {
    Gate g(FixtureDb::SchemaOnly, true, QStringLiteral("\"DatabasePassword\"=") + test::registryText(kSecret) + "\r\n");
    const QString file = g.registry.path();
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    g.registry.setPath(file);
    ProtectedStore store{kSecret, {}};
    auto gate = g.gate(store.opener());
    EXPECT_FALSE(gate.isDBConnectionOpen());
    // The second attempt is still made, but without a password, so the store refuses both.
    ASSERT_EQ(store.attempts.size(), 2);
    EXPECT_FALSE(store.attempts[1].has_value()) << "the password of a file others can read was sent";
    ASSERT_FALSE(g.lines.isEmpty());
    EXPECT_TRUE(g.lines[0].contains(QStringLiteral("chmod 600 '%1'").arg(QFileInfo(file).absoluteFilePath())))
        << g.lines[0].toStdString();
    for (const QString& line : g.lines)
        EXPECT_FALSE(line.contains(kSecret));

    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    g.registry.setPath(file);
    // Lines and flag carry over from the refused run; without clearing them the second run would
    // be judged by the first one's messages.
    g.lines.clear();
    g.noError = true;
    ProtectedStore mended{kSecret, {}};
    auto again = g.gate(mended.opener());
    EXPECT_TRUE(again.isDBConnectionOpen());
    EXPECT_TRUE(g.lines.isEmpty());
}

TEST(DesktopDatabase, AWrongPasswordIsReportedOnceAndNeverShown) {
    Gate g(FixtureDb::SchemaOnly, true,
           QStringLiteral("\"DatabasePassword\"=") + test::registryText(kSecret) + "\r\n");
    // The store expects "another" while the registry holds kSecret, so the attempts are no value,
    // then kSecret, and both are refused.
    ProtectedStore store{QStringLiteral("another"), {}};
    auto gate = g.gate(store.opener());
    EXPECT_FALSE(gate.isDBConnectionOpen());
    EXPECT_FALSE(g.noError);
    ASSERT_EQ(g.lines.size(), 1); // the refused first attempt is not logged
    // Number, source and description are those thrown by the store, carried into the log text
    // unchanged.
    EXPECT_TRUE(g.lines[0].contains("(Number: -2147217843, Source: DbConnection.Open)"));
    EXPECT_TRUE(g.lines[0].contains("ADO Error -2147217843: Not a valid password.\r\n"));
    EXPECT_FALSE(g.lines[0].contains(kSecret));
}

// A malformed address that holds a password: both attempts are logged naming the address, without it.
TEST(DesktopDatabase, AMalformedAddressIsLoggedWithoutThePasswordItHolds) {
    // The port "54x32" is not a number, so the address fails before any server is needed. The
    // password stands only inside the address, with no "DatabasePassword" line.
    Gate g(FixtureDb::SchemaOnly, true,
           QStringLiteral("\"Database\"=") +
               test::registryText(QStringLiteral("postgresql://dbserver:54x32/brevoro?user=practice&password=") + kSecret) +
               "\r\n",
           /*withDatabaseValue*/ false);
    auto gate = g.gate();
    EXPECT_FALSE(gate.isDBConnectionOpen());
    ASSERT_EQ(g.lines.size(), 2);
    for (const QString& line : g.lines) {
        // This would also match if more of the address followed the user, so it is the next check
        // that shows the password was cut out.
        EXPECT_TRUE(line.contains("The database address has no valid port: postgresql://dbserver:54x32/brevoro?user=practice"))
            << line.toStdString();
        EXPECT_FALSE(line.contains(kSecret)) << line.toStdString();
    }
}

TEST(DesktopDatabase, LogTextsHaveTheirExactForm) {
    // No writeError is set, since both functions return their text and write nothing.
    const ConnectionLog log;
    const BrevoroError error(-5, QStringLiteral("It broke."), QStringLiteral("Here"));
    // The second entry, 7, does not occur in the error itself, which shows that the ADO lines come
    // from the list, one for each entry in order.
    EXPECT_EQ(
        openFailureText(log, error, {{-5, "It broke."}, {7, "Also."}}),
        "brevoro_conduit - An unexpected error occurred while loading the 'Brevoro' application:\r\nIt "
        "broke.\r\n(Number: -5, Source: Here)\r\n\r\nADO Error -5: It broke.\r\nADO Error 7: Also.\r\n");
    // The source "Here" does not appear in this form, and no line end follows the description.
    EXPECT_EQ(
        functionSyncErrorText(log, "isDBConnectionOpen", error),
        "brevoro_conduit - Sync Error in Function: isDBConnectionOpen\r Error Number: -5\rError Description: "
        "It broke.");
}

} // namespace
} // namespace brevoro::conduit
