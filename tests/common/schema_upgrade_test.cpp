#include "common/Database.h"
#include "common/SchemaUpgrade.h"
#include "support/FixtureDb.h"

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

} // namespace
