/*
 * Runs the desktop's schema upgrade and its start-up error report directly, without starting the
 * program itself. Each upgrade test puts a fixture database into one state (old, current, one
 * object dropped, or made to fail), hands its path to upgradeSchema, and then compares the
 * returned pass count and flags with what the fixture reads back. The upgrade works through the
 * one deBrevoroPC instance, so its connection outlives a test body and has to be closed before the
 * next test. The StartupReport tests need no database: they pass errors in and compare the outcome
 * and the exact text.
 */
#include "common/ColumnNames.h"
#include "desktop/app/modMain.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/ChargingPhysicians.h"
#include "support/FixtureDb.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace brevoro;
using brevoro::test::FixtureDb;

namespace {

// The rows come in cid order, so indexOf() on the result gives a column's zero-based place in the
// table, or -1 when the table lacks it.
QStringList columns(const FixtureDb& db, const QString& table) {
    return db.execScalarColumn(
        QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
}

class SchemaUpgrade : public ::testing::Test {
protected:
    // Runs after the test body, when its FixtureDb is already destroyed. The instance is shared by
    // the whole process, so anything left open here would still point at the old file when the
    // next test starts.
    void TearDown() override {
        de.closeAll();
        de.BrevoroConnPC().close();
    }
    deBrevoroPC& de = deBrevoroPC::instance();
};

} // namespace

// The fixture lacks both columns and the favourites table, so all three flags must be set, and a
// second pass follows the one that found them missing.
TEST_F(SchemaUpgrade, OldFileTakesTwoPassesAndResetsPatientTypes) {
    FixtureDb db(FixtureDb::WithDemo, /*upgraded*/ false);
    const modMain::UpgradeResult r = modMain::upgradeSchema(de, db.path());
    EXPECT_EQ(r.passes, 2);
    EXPECT_TRUE(r.addedPatientType && r.addedAssisting && r.createdCptFavorites);
    EXPECT_TRUE(de.BrevoroConnPC().isOpen());
    // Places count from zero: 14 is the fifteenth column. A column added at another place would
    // fail here even though its name is right.
    EXPECT_EQ(columns(db, tbl::Patient_T).indexOf(col::Patient_Type_ID), 14);
    EXPECT_EQ(columns(db, tbl::Visit_T).indexOf(col::Assisting_NV), 16);
    // IS NOT also counts rows holding NULL, which a plain <> would skip, so zero means that each
    // patient really has type 0.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Patient_T WHERE Patient_Type_ID IS NOT 0")),
              QStringLiteral("0"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'lkPalmCPT_T'")),
              QStringLiteral("1"));
}

TEST_F(SchemaUpgrade, CurrentFileTakesOnePassAndChangesNothing) {
    FixtureDb db(FixtureDb::WithDemo, /*upgraded*/ true);
    // A value other than 0 on one patient, so that a reset of the types would show at the end of
    // the test.
    db.exec(QStringLiteral("UPDATE Patient_T SET Patient_Type_ID = 1 WHERE Patient_ID = 2"));
    // SQLite raises schema_version with each change to the schema, so an equal number afterwards
    // means that no table, column or index was touched.
    const QString schemaBefore = db.scalar(QStringLiteral("PRAGMA schema_version"));
    const modMain::UpgradeResult r = modMain::upgradeSchema(de, db.path());
    de.BrevoroConnPC().close();
    EXPECT_EQ(r.passes, 1);
    EXPECT_FALSE(r.addedPatientType || r.addedAssisting || r.createdCptFavorites);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA schema_version")), schemaBefore);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Patient_Type_ID FROM Patient_T WHERE Patient_ID = 2")),
              QStringLiteral("1"));
}

// The connection the desktop keeps after its start-up commits to the disk (a save survives a power cut),
// also after the upgrade opened it a second time.
TEST_F(SchemaUpgrade, TheConnectionItLeavesOpenCommitsToTheDisk) {
    if (test::onTestServer())
        GTEST_SKIP() << "a database file's setting";
    FixtureDb db(FixtureDb::WithDemo, /*upgraded*/ false);
    // Two passes are a precondition here: with one pass the connection would not have been through
    // the reopening that this test is about.
    ASSERT_EQ(modMain::upgradeSchema(de, db.path()).passes, 2);
    // The setting belongs to a connection and is not stored in the file, so it must be asked of
    // the desktop's own connection; the fixture's would answer for itself.
    QSqlQuery synchronous = de.BrevoroConnPC().exec(QStringLiteral("PRAGMA synchronous"));
    ASSERT_TRUE(synchronous.next());
    EXPECT_EQ(synchronous.value(0).toInt(), 2) << "2 = FULL; a lower level may lose a save at a power cut";
}

TEST_F(SchemaUpgrade, AFileWithoutTheListIndexGetsItAndTheListReadsChargesFromItAlone) {
    FixtureDb db(FixtureDb::WithDemo, /*upgraded*/ true);
    db.exec(QStringLiteral("DROP INDEX Charge_T_Visit_Latest"));
    const modMain::UpgradeResult r = modMain::upgradeSchema(de, db.path());
    // Adding the index takes no second pass and sets none of the three flags, unlike a missing
    // column or table.
    EXPECT_EQ(r.passes, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Charge_T_Visit_Latest'")),
              QStringLiteral("1"));
    // Neither a sort nor a read of the charge rows: the index alone answers (the plan as the file engine
    // tells it; the server's planner chooses by its own statistics).
    if (db.onServer())
        return;
    // The plan comes as several rows; joined into one string, a single contains() covers all its
    // steps.
    const QString plan =
        db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + kLatestChargingPhysiciansSql).join(u';');
    // SQLite writes COVERING INDEX when the index holds each column the query needs, and TEMP
    // B-TREE when it has to sort or group rows by itself.
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX Charge_T_Visit_Latest"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

TEST_F(SchemaUpgrade, MissingFavouritesTableAloneKeepsPatientTypes) {
    FixtureDb db(FixtureDb::WithDemo, /*upgraded*/ true);
    // With type 1 on all patients, a reset of any of them makes the two counts at the end differ.
    // The reset belongs to adding the column, not to a second pass as such.
    db.exec(QStringLiteral("DROP TABLE lkPalmCPT_T; UPDATE Patient_T SET Patient_Type_ID = 1"));
    const modMain::UpgradeResult r = modMain::upgradeSchema(de, db.path());
    EXPECT_EQ(r.passes, 2);
    EXPECT_TRUE(r.createdCptFavorites);
    EXPECT_FALSE(r.addedPatientType);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Patient_T WHERE Patient_Type_ID = 1")),
              db.scalar(QStringLiteral("SELECT count(*) FROM Patient_T")));
}

TEST_F(SchemaUpgrade, UnopenableFileEndsAfterOnePassWithTheConnectionClosed) {
    const modMain::UpgradeResult r = modMain::upgradeSchema(de, QStringLiteral("/nonexistent/brevoro.db"));
    EXPECT_EQ(r.passes, 1);
    EXPECT_FALSE(de.BrevoroConnPC().isOpen());
    // ASSERT and not EXPECT, because first() on an empty list in the next line is not allowed.
    ASSERT_FALSE(de.BrevoroConnPC().errors().isEmpty());
    EXPECT_TRUE(de.BrevoroConnPC().errors().first().description.contains(QStringLiteral("does not exist")));
}

TEST_F(SchemaUpgrade, AFailingAlterStopsTheLoopWithItsError) {
    FixtureDb db(FixtureDb::SchemaOnly, /*upgraded*/ false);
    // A view cannot take a new column, so the upgrade's ALTER fails as it would on a locked table.
    db.exec(
        QStringLiteral("ALTER TABLE Patient_T RENAME TO Patient_Old; CREATE VIEW Patient_T AS SELECT * FROM "
                       "Patient_Old"));
    try {
        // Must leave by the exception; if it returns, the FAIL below ends the test.
        modMain::upgradeSchema(de, db.path());
        FAIL() << "the upgrade went on";
    } catch (const modMain::UpgradeFailed& e) {
        const QString text = modMain::upgradeFailedText(db.path(), e);
        // Only the opening is compared, since the words after the colon depend on the database
        // engine's own message.
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("The database file '%1' could not be brought up to date:").arg(db.path())));
    }
}

TEST(StartupReport, ProviderErrorListsEveryEntryAndTheConnection) {
    int logins = 0;
    const ProviderErrors providers{{-2147467259, QStringLiteral("Data provider could not be initialized.")},
                                   {-5, QStringLiteral("Disk I/O")}};
    // The caught error's own text, 'x', must not appear: the provider entries replace it. The
    // entry numbered -2147467259 is printed bare, the one numbered -5 with its number in front.
    const auto report = modMain::startupReport(BrevoroError(-2147467259, QStringLiteral("x")), providers,
                                               modMain::connectionString(QStringLiteral("/d/b.db")),
                                               QStringLiteral("brevoro_desktop"), logins);
    EXPECT_EQ(report.outcome, modMain::Outcome::Exit);
    EXPECT_EQ(
        report.text,
        QStringLiteral("One or more errors were reported by the database Provider:\r\n\r\n"
                       "Data provider could not be initialized.\r\n"
                       "ADO Error -5: \r\nDisk I/O\r\n\r\n"
                       "\r\n(ConnectionString=Provider=MSDataShape;Data Provider=Microsoft.Jet.OLEDB.4.0;"
                       "Data Source=/d/b.db)\r\n\r\n"
                       "Please verify that the system DSN named 'brevoro_desktop' is configured correctly in "
                       "the ODBC settings and try again."));
}

TEST(StartupReport, OtherErrorsGetTheLoadingHeaderAndSource) {
    int logins = 0;
    // Here the caught error's text comes first, its source is prefixed with 'modMain.Main().', and
    // the provider entry follows on a line of its own.
    const auto report = modMain::startupReport(
        BrevoroError(3709, QStringLiteral("Closed."), QStringLiteral("frmMain.ShowForm(4).X")),
        {{-1, QStringLiteral("gone")}}, QString(), QString(), logins);
    EXPECT_EQ(report.text,
              QStringLiteral("An unexpected error occurred while loading the 'Brevoro' application:\r\n\r\n"
                             "Closed.\r\n(Number: 3709, Source: modMain.Main().frmMain.ShowForm(4).X)\r\n\r\n"
                             "ADO Error -1: gone\r\n"));
    EXPECT_TRUE(report.critical);
}

TEST(StartupReport, LoginFailuresRetryThreeTimesThenStop) {
    // The count of failed logins lives with the caller and is carried from call to call: calls one
    // to three answer Retry, the fourth answers Exit.
    int logins = 0;
    const BrevoroError failed(errnum::kAuthenticationFailed, QStringLiteral("denied"));
    for (int i = 1; i <= 3; ++i) {
        const auto r = modMain::startupReport(failed, {}, QString(), QString(), logins);
        EXPECT_EQ(r.outcome, modMain::Outcome::Retry);
        EXPECT_EQ(r.text, QStringLiteral("Login failed for ''.  Please try again."));
        EXPECT_FALSE(r.critical);
    }
    const auto last = modMain::startupReport(failed, {}, QString(), QString(), logins);
    EXPECT_EQ(last.outcome, modMain::Outcome::Exit);
    EXPECT_EQ(last.text, QStringLiteral("Login failed for ''.  Login attempts exceeded."));
}
