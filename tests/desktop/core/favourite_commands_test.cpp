#include "CommandEnv_support.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

using brevoro::BrevoroError;
using brevoro::deBrevoroPC;
using brevoro::test::CommandEnv;
using brevoro::test::FixtureDb;
using brevoro::test::QueryCase;

namespace {

// ICD-9 favourites 2 (2005), 3 (2006) besides the blank row 1; CPT favourites 1 (2005) and 2 (2006).
struct FavouriteEnv : CommandEnv {
    explicit FavouriteEnv(bool upgraded = true)
        : CommandEnv(FixtureDb::SchemaOnly, upgraded,
                     QStringLiteral("INSERT INTO lkPalmEM_T (EM_ID, EM_Number_NV, EM_Desc_NV, EM_Sync_BT, "
                                    "EM_Year_IN) VALUES (2, '486', 'Pneumonia', 0, 2005), "
                                    "(3, '401.9', 'Hypertension', 0, 2006);") +
                         (upgraded
                              ? QStringLiteral("INSERT INTO lkPalmCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, "
                                               "CPT_Year_IN) VALUES (1, '99232', 'Follow-up', 2005), "
                                               "(2, '99500', 'Home visit', 2006)")
                              : QString())) {}
};

class FavouriteQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(FavouriteQueries, ReturnTheRowsOfTheirStatement) {
    FavouriteEnv env;
    const QueryCase& c = GetParam();
    EXPECT_EQ(env.column(c.command, c.params), c.expected) << c.command;
}

INSTANTIATE_TEST_SUITE_P(
    Favourites, FavouriteQueries,
    ::testing::Values(QueryCase{"EMICD9List", {}, {"2"}},
                      // The favourites searches leave nothing out, not even the blank row.
                      QueryCase{"SearchEM", {"%", "%"}, {"1", "2", "3"}},
                      QueryCase{"FindEMCode", {"401.9", 2006}, {"401.9"}},
                      QueryCase{"FindEMCode", {"401.9", 2005}, {}}, QueryCase{"GetCPTFavorites", {}, {"1"}},
                      QueryCase{"SearchCPTFavorites", {"x", "%home%"}, {"2"}},
                      QueryCase{"FindCPTFavCode", {"99500", 2006}, {"99500"}},
                      QueryCase{"FindCPTFavCode", {"99500", 2005}, {}},
                      QueryCase{"CPTFavoritesExist", {}, {"1"}}),
    brevoro::test::CommandCaseName());

struct WriteCase {
    const char* command;
    QVariantList params;
    const char* check;
    const char* expected;
};

class FavouriteWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FavouriteWrites, ChangeWhatTheirStatementNames) {
    FavouriteEnv env;
    const WriteCase& c = GetParam();
    env.de.execute(c.command, c.params);
    EXPECT_EQ(env.db.scalar(c.check), c.expected) << c.command;
}

INSTANTIATE_TEST_SUITE_P(
    Favourites, FavouriteWrites,
    ::testing::Values(
        WriteCase{
            "InsertEMCode",
            {"250.00", "Diabetes", 2005},
            "SELECT '' || EM_Sync_BT || EM_Inactive_BT || EM_Year_IN FROM lkPalmEM_T WHERE EM_Number_NV = '250.00'",
            "002005"},
        WriteCase{"DeleteICDFavCode", {3}, "SELECT group_concat(EM_ID) FROM (SELECT EM_ID FROM lkPalmEM_T ORDER BY EM_ID)", "1,2"},
        WriteCase{"SetEMSyncBitTrue", {2}, "SELECT group_concat(EM_Sync_BT) FROM (SELECT EM_Sync_BT FROM lkPalmEM_T ORDER BY EM_ID)", "0,1,0"},
        // Every favourite but the blank row, whatever its year.
        WriteCase{"SyncAllEMCodes", {}, "SELECT group_concat(EM_Sync_BT) FROM (SELECT EM_Sync_BT FROM lkPalmEM_T ORDER BY EM_ID)", "0,1,1"},
        // The year comes as text and is stored as a number.
        WriteCase{
            "InsertCPTFavCode",
            {"99238", "Discharge day", "2005"},
            "SELECT CASE WHEN CPT_Year_IN + 0 = CPT_Year_IN THEN 'number' ELSE 'text' END || CPT_Year_IN || "
            "CPT_Sync_BT FROM lkPalmCPT_T WHERE CPT_ID = 3",
            "number20050"},
        // The identifier comes as decimal text.
        WriteCase{"DeleteCPTFavCode", {"2"}, "SELECT group_concat(CPT_ID) FROM (SELECT CPT_ID FROM lkPalmCPT_T ORDER BY CPT_ID)", "1"},
        WriteCase{"SetCPTFavSyncBitTrue", {2}, "SELECT group_concat(CPT_Sync_BT) FROM (SELECT CPT_Sync_BT FROM lkPalmCPT_T ORDER BY CPT_ID)", "0,1"},
        WriteCase{"SyncAllCPTFavorites", {}, "SELECT group_concat(CPT_Sync_BT) FROM (SELECT CPT_Sync_BT FROM lkPalmCPT_T ORDER BY CPT_ID)", "1,1"},
        WriteCase{"SetFavoritesAsDirty", {}, "SELECT UpdateFavorites FROM DEVICESYNCINFO", "1"}),
    brevoro::test::CommandCaseName());

TEST(FavouriteWrites, UnsyncClearsEveryFlagTheBlankRowsToo) {
    FavouriteEnv env;
    env.db.exec("UPDATE lkPalmEM_T SET EM_Sync_BT = 1; UPDATE lkPalmCPT_T SET CPT_Sync_BT = 1");
    env.de.execute("SetEMSyncBitFalse", {2});
    EXPECT_EQ(env.db.scalar("SELECT group_concat(EM_Sync_BT) FROM (SELECT EM_Sync_BT FROM lkPalmEM_T ORDER BY EM_ID)"), "1,0,1");
    env.de.execute("UnSyncAllEMCodes");
    EXPECT_EQ(env.db.scalar("SELECT group_concat(EM_Sync_BT) FROM (SELECT EM_Sync_BT FROM lkPalmEM_T ORDER BY EM_ID)"), "0,0,0");
    env.de.execute("SetCPTFavSyncBitFalse", {1});
    EXPECT_EQ(env.db.scalar("SELECT group_concat(CPT_Sync_BT) FROM (SELECT CPT_Sync_BT FROM lkPalmCPT_T ORDER BY CPT_ID)"), "0,1");
    env.de.execute("UnSyncAllCPTFavorites");
    EXPECT_EQ(env.db.scalar("SELECT group_concat(CPT_Sync_BT) FROM (SELECT CPT_Sync_BT FROM lkPalmCPT_T ORDER BY CPT_ID)"), "0,0");
}

TEST(FavouriteTable, IsMissingOnAnOlderFileUntilCreated) {
    FavouriteEnv env(/*upgraded=*/false);
    try {
        env.de.run("CPTFavoritesExist");
        FAIL();
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), brevoro::errnum::kTableNotFound);
    }
    env.de.execute("CreateCPTFavoritesTable");
    EXPECT_TRUE(env.column("CPTFavoritesExist").isEmpty());
    env.de.execute("InsertCPTFavCode", {"99232", "Follow-up", "2005"});
    // The yes/no columns take No unless set.
    EXPECT_EQ(env.db.scalar("SELECT '' || CPT_ID || CPT_Sync_BT || CPT_Inactive_BT FROM lkPalmCPT_T"), "100");
}

} // namespace
