#include "common/Database.h"
#include "common/SchemaUpgrade.h"
#include "support/FixtureDb.h"
#include "common/SqlDialect.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUuid>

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

// The unique keys are made once: the installation's script makes the code tables' keys, and the upgrade
// that makes the favourites table makes its key with it.
TEST(UniqueKeys, TheInstallationAndTheUpgradeMakeEveryOne) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("keys-made-once"));
    connection.open(db.path());
    schema::addMissingParts(connection, {true, true, true});
    const QSet<QString> present = schema::indexNames(connection);
    for (const schema::UniqueKey& key : schema::uniqueKeys())
        EXPECT_TRUE(present.contains(key.index.toLower())) << key.index.toStdString();
}

// A start on a database that has its keys changes nothing: another PC's code edit, uncommitted, holds up
// no schema statement (on a server a CREATE INDEX waits for every write of its table, and holds off the
// HotSync's writes behind it), and nothing is said. A database that lacks one gets it, once.
TEST(UniqueKeys, AStartOnADatabaseThatHasThemWaitsForNoCodeEditAndWarnsNothing) {
    FixtureDb db(FixtureDb::WithCodes, true);
    db.exec(QStringLiteral("DROP INDEX lkModifier_T_Number"));
    {
        DbConnection first(QStringLiteral("keys-first-start"));
        first.open(db.path());
        EXPECT_EQ(schema::addUniqueKeys(first), QStringList());
        EXPECT_TRUE(schema::indexNames(first).contains(QStringLiteral("lkmodifier_t_number")));
    }
    DbConnection editor(QStringLiteral("keys-code-edit"));
    editor.open(db.path());
    DbConnection::Transaction edit(editor);
    editor.exec(QStringLiteral("UPDATE lkCPT_T SET CPT_Desc_NV = 'Edited' WHERE CPT_ID = 2"));
    editor.exec(QStringLiteral("UPDATE Charge_T SET Inactive_BT = Inactive_BT"));

    DbConnection start(QStringLiteral("keys-next-start"));
    start.open(db.path());
    // A schema statement that waits fails, as on a file after the busy timeout, rather than waiting for ever.
    if (start.isServer())
        start.exec(QStringLiteral("SET lock_timeout = 3000"));
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(schema::addUniqueKeys(start), QStringList());
    EXPECT_NO_THROW(schema::addListIndexes(start));
    EXPECT_LT(took.elapsed(), 2000) << "a schema statement waited for the uncommitted code edit";
    EXPECT_TRUE(start.errors().isEmpty());
}

// A login that may read and write the practice's tables but does not own them (and so may not index them)
// starts on a database that has its keys without a word about them.
TEST(UniqueKeys, ALoginThatDoesNotOwnTheTablesStartsWithoutAWarning) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database file has no logins";
    FixtureDb db(FixtureDb::WithCodes, true);
    const QString role = QStringLiteral("brevoro_user_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    DbConnection owner(QStringLiteral("keys-owner"));
    owner.open(db.path());
    owner.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    owner.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    owner.exec(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role));
    QStringList leftOff;
    {
        DbConnection user(QStringLiteral("keys-user"));
        QString address = db.path();
        address.replace(QRegularExpression(QStringLiteral("user=[^&]*")), QStringLiteral("user=") + role);
        user.open(address);
        leftOff = schema::addUniqueKeys(user);
        EXPECT_NO_THROW(schema::addListIndexes(user));
    }
    owner.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
    owner.exec(QStringLiteral("DROP ROLE %1").arg(role));
    EXPECT_EQ(leftOff, QStringList());
}

} // namespace
