#include "common/Database.h"
#include "common/SchemaUpgrade.h"
#include "support/FixtureDb.h"
#include "common/SqlDialect.h"

#include <gtest/gtest.h>

using namespace brevoro;
using brevoro::test::FixtureDb;

namespace {

// What of the upgrade the file holds: "patient type|assisting|favourites table", each 1 or 0.
QString partsPresent(const FixtureDb& db) {
    return db.scalar(
        "SELECT (SELECT count(*) FROM pragma_table_info('Patient_T') WHERE name = 'Patient_Type_ID') || '|' "
        "|| "
        "(SELECT count(*) FROM pragma_table_info('Visit_T') WHERE name = 'Assisting_NV') || '|' || "
        "(SELECT count(*) FROM sqlite_master WHERE name = 'lkPalmCPT_T')");
}

TEST(SchemaUpgrade, AddsEveryMissingPartOfAnOlderFile) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    ASSERT_EQ(partsPresent(db), "0|0|0");
    DbConnection connection(QStringLiteral("upgrade-all"));
    connection.open(db.path());
    schema::addMissingParts(connection, {true, true, true});
    connection.close();
    EXPECT_EQ(partsPresent(db), "1|1|1");
}

// An upgrade that fails half-way leaves the file as it was, so that the next start or HotSync does the
// whole upgrade again instead of finding half of it.
TEST(SchemaUpgrade, AFailingStepLeavesNothingOfTheOthers) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    // The last step will fail: the table's name is taken by an index.
    db.exec("CREATE INDEX lkPalmCPT_T ON Prefs_T (Refresh_Status_BT)");
    DbConnection connection(QStringLiteral("upgrade-half"));
    connection.open(db.path());
    EXPECT_THROW(schema::addMissingParts(connection, {true, true, true}), BrevoroError);
    // The failed upgrade's transaction is over: the connection's next write is stored at once, and seen by
    // another connection while this one stays open.
    connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES ('after the failure')"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM lkAllergy_T WHERE Allergy_Desc_NV = 'after the failure'"), "1");
    connection.close();
    EXPECT_EQ(partsPresent(db), "0|0|1");
}

// What start-up adds is probed by a statement that fails where it is missing: that expected failure is no
// error of the connection's, which a later report would otherwise name as its cause.
TEST(SchemaUpgrade, AProbeOfAMissingColumnLeavesNoErrorBehind) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("upgrade-probe"));
    connection.open(db.path());
    EXPECT_FALSE(schema::hasRefreshCount(connection));
    EXPECT_TRUE(connection.errors().isEmpty()) << connection.errors().first().description.toStdString();
}

// A server gone while the unique indexes are added ends the step with the loss, in the loss's words,
// rather than reading as each index left off.
TEST(SchemaUpgrade, AServerLostWhileTheUniqueKeysAreAddedEndsTheStep) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database file has no server to lose";
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("upgrade-lost"));
    connection.open(db.path());
    const QString name = dialect::parseLocation(db.path())->databaseName;
    DbConnection maintenance(QStringLiteral("upgrade-stopper"));
    maintenance.open(test::testServerUri());
    const QString allow = QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(name);
    maintenance.exec(allow.arg(QStringLiteral("false")));
    maintenance.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = ?"),
                     {name});
    QString said;
    QStringList leftOff;
    try {
        leftOff = schema::addUniqueKeys(connection);
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), errnum::kServerUnreachable);
        said = e.description();
    }
    maintenance.exec(allow.arg(QStringLiteral("true")));
    EXPECT_EQ(leftOff, QStringList());
    EXPECT_TRUE(said.startsWith(QStringLiteral("The server could not be reached"))) << said.toStdString();
}

} // namespace
