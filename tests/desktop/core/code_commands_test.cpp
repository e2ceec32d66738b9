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

// Code tables with a few rows of our own: codes of 2005 and of 2006, and one charge that uses codes.
struct CodeEnv : CommandEnv {
    explicit CodeEnv(bool upgraded = true)
        : CommandEnv(
              FixtureDb::SchemaOnly, upgraded,
              "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES "
              "(2, '99232', 'Follow-up', 2005), (3, '99221', 'First day', 2005), (4, '99500', 'Home visit', "
              "2006);"
              "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES "
              "(2, '486', 'Pneumonia', 2005), (3, '401.9', 'Hypertension', 2006);"
              "INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Desc_NV, "
              "Modifier_Year_IN) "
              "VALUES (2, '25', 'Separate service', 2005), (3, '59', 'Distinct', 2006);"
              "INSERT INTO lkEMICD_T (EMICD_ID, EMICD_Desc_NV) VALUES (5, 'Old description');"
              "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD3_ID) "
              "VALUES (1, 1, 3, 2, 1, 2)") {}
};

class CodeQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(CodeQueries, ReturnTheRowsOfTheirStatement) {
    CodeEnv env;
    const QueryCase& c = GetParam();
    EXPECT_EQ(env.column(c.command, c.params), c.expected) << c.command;
}

INSTANTIATE_TEST_SUITE_P(
    CodeTables, CodeQueries,
    ::testing::Values(
        // The lists: the code set of 2005 without the blank row, by number.
        QueryCase{"CPTList", {}, {"3", "2"}}, QueryCase{"ICD9List", {}, {"2"}},
        QueryCase{"ModifierList", {}, {"2"}},
        // Searches: every year, never the blank row; the callers' patterns use %.
        QueryCase{"SearchCPT", {"995%", "%nothing%"}, {"4"}},
        QueryCase{"SearchCPT", {"%", "%"}, {"2", "3", "4"}}, QueryCase{"SearchICD", {"%", "%"}, {"2", "3"}},
        QueryCase{"SearchMod", {"x", "%dist%"}, {"3"}},
        // Exact look-ups ignore the year and find the blank row too.
        QueryCase{"FindCPTCode", {"99500"}, {"4"}}, QueryCase{"FindICDCode", {"401.9"}, {"3"}},
        QueryCase{"FindModCode", {"59"}, {"3"}}, QueryCase{"FindCPTCode", {""}, {"1"}},
        QueryCase{"ICDCodeExist", {"401.9"}, {"401.9"}}, QueryCase{"ICDCodeExist", {"999"}, {}},
        QueryCase{"GetCPTDesc", {4}, {"Home visit"}}, QueryCase{"GetCPTDesc", {1}, {""}},
        QueryCase{"GetCPTDesc", {77}, {}}, QueryCase{"GetICD9Desc", {2}, {"Pneumonia"}},
        QueryCase{"GetModDesc", {3}, {"Distinct"}}, QueryCase{"GetEMDesc", {5}, {"Old description"}},
        // In use: any slot counts.
        QueryCase{"IsCPT_InUse", {3}, {"3"}}, QueryCase{"IsCPT_InUse", {2}, {}},
        QueryCase{"IsICD_InUse", {2, 2, 2, 2}, {"1"}}, QueryCase{"IsICD_InUse", {3, 3, 3, 3}, {}},
        QueryCase{"IsMod_InUse", {2}, {"2"}}),
    brevoro::test::CommandCaseName());

TEST(CodeLists, ShowNothingWhenEveryCodeIsOfAnotherYearWhileSearchesFindThem) {
    CodeEnv env;
    env.db.exec("UPDATE lkCPT_T SET CPT_Year_IN = 2006");
    EXPECT_TRUE(env.column("CPTList").isEmpty());
    EXPECT_EQ(env.column("SearchCPT", {"99%", "%"}), QStringList({"2", "3", "4"}));
}

TEST(CodeWrites, InsertAndDeleteCodes) {
    CodeEnv env;
    env.de.execute("InsertCPTCode", {"99999", "New code", 2005});
    env.de.execute("InsertICDCode", {"V70.0", "Routine exam", 2005});
    EXPECT_EQ(env.column("FindCPTCode", {"99999"}).size(), 1);
    EXPECT_EQ(env.db.scalar("SELECT ICD_Desc_NV || ICD_Year_IN FROM lkICD_T WHERE ICD_Number_NV = 'V70.0'"),
              "Routine exam2005");
    env.de.execute("DeleteCPTCodes", {3});
    env.de.execute("DeleteICDCodes", {2});
    env.de.execute("DeleteModCodes", {2});
    EXPECT_EQ(env.db.scalar("SELECT count(*) FROM lkCPT_T WHERE CPT_ID = 3") +
                  env.db.scalar("SELECT count(*) FROM lkICD_T WHERE ICD_ID = 2") +
                  env.db.scalar("SELECT count(*) FROM lkModifier_T WHERE Modifier_ID = 2"),
              "000");
    // Charges are not touched.
    EXPECT_EQ(env.db.scalar("SELECT CPT_ID FROM Charge_T"), "3");
}

TEST(CodeWrites, TheHandheldColumnOfTheCptTableIsAddedOnRequest) {
    CodeEnv env;
    EXPECT_THROW(env.de.run("CPTAddToPalm"), BrevoroError);
    env.de.execute("AddCPTAddToPalm");
    EXPECT_EQ(env.column("CPTAddToPalm"), QStringList({"0"}));
}

TEST(CodeWrites, WholeTableSetsAreUpdatable) {
    CodeEnv env;
    for (const char* command : {"CPTTable", "ICDTable", "CPTList", "ICD9List", "ModifierList", "SearchCPT"}) {
        const QVariantList params =
            QString(command).startsWith("Search") ? QVariantList{"%", "%"} : QVariantList{};
        EXPECT_TRUE(env.de.run(command, params).isUpdatable()) << command;
    }
}

} // namespace
