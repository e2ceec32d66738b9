#include "desktop/core/CodeTypeAhead.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ta = brevoro::typeahead;

namespace {

const QStringList kCodes{QStringLiteral("120"), QStringLiteral("125"), QStringLiteral("130")};
const QStringList kReportCodes{QStringLiteral("221"), QStringLiteral("223"), QStringLiteral("224")};

// One change of the combo's text and what the combo must show afterwards. A selection of -1 means the
// text was left alone (no outcome applied).
struct Step {
    const char* textAfterChange;
    const char* shown;
    int selectionStart;
    int selectionLength;
};

struct Case {
    const char* name;
    QStringList codes;
    std::vector<Step> steps;
    ta::State start{};
    bool listExists = true;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CodeTypeAheadTable : public ::testing::TestWithParam<Case> {};

TEST_P(CodeTypeAheadTable, ShowsTheExpectedTextAndSelectionAfterEachChange) {
    const Case& c = GetParam();
    ta::State state = c.start;
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.textAfterChange);
        const ta::Outcome out =
            ta::run(QString::fromUtf8(step.textAfterChange), c.codes, state, c.listExists);
        EXPECT_FALSE(out.state.skip) << "the skip flag never outlives a run";
        if (step.selectionStart < 0) {
            EXPECT_FALSE(out.textChanged) << out.text.toStdString();
        } else {
            ASSERT_TRUE(out.textChanged);
            EXPECT_EQ(out.text.toStdString(), step.shown);
            EXPECT_EQ(out.selectionStart, step.selectionStart);
            EXPECT_EQ(out.selectionLength, step.selectionLength);
        }
        state = out.state;
    }
}

const Case kCases[] = {
    {"TypingCompletesAndSelectsTheRest",
     kCodes,
     {{"1", "120", 1, 2}, {"12", "120", 2, 1}, {"125", "125", 3, 0}}},
    {"ExtraCharacterIsDroppedAndTheSameTextShownAgain",
     kCodes,
     {{"1", "120", 1, 2}, {"12", "120", 2, 1}, {"125", "125", 3, 0}, {"1259", "125", 3, 0}}},
    {"UnknownCharacterFallsBackToFirstCodeOfThePrefix",
     kCodes,
     {{"1", "120", 1, 2}, {"12", "120", 2, 1}, {"127", "120", 2, 1}}},
    {"FirstCharacterMatchingNothingLeavesTextEmpty", kCodes, {{"7", "", 0, 0}}},
    {"CodeOutsideTheListShrinksToLongestMatchingPrefix", kCodes, {{"12999", "120", 2, 1}}},
    {"CodeInTheListCompletesToItself", kCodes, {{"130", "130", 3, 0}}},
    {"DeletingNeverSearches",
     kCodes,
     {{"1", "120", 1, 2}, {"1", "", -1, -1}, {"", "", -1, -1}, {"1", "120", 1, 2}}},
    {"ReplacingAllWithOneCharacterWaitsForTheNext",
     kCodes,
     {{"125", "125", 3, 0}, {"1", "", -1, -1}, {"13", "130", 2, 1}}},
    {"BlanksAroundTheTextAreIgnored", kCodes, {{"   ", "", -1, -1}, {" 1 ", "120", 1, 2}}},
    {"ApostropheIsMatchedLiterallyAndDropped", kCodes, {{"1", "120", 1, 2}, {"1'", "120", 1, 2}}},
    {"AsteriskIsMatchedLiterallyAndDropped", kCodes, {{"*", "", 0, 0}, {"1*", "120", 1, 2}}},
    {"EmptyListDropsEveryCharacter", {}, {{"1", "", 0, 0}, {"12", "", 0, 0}}},
    {"NoListLeavesTheTextAlone", kCodes, {{"1", "", -1, -1}}, {}, false},
    {"PendingSkipIsClearedWithoutSearching", kCodes, {{"1", "", -1, -1}, {"12", "120", 2, 1}}, {true, 0}},
    {"ComparisonIgnoresCase", {QStringLiteral("A12"), QStringLiteral("B7")}, {{"b", "B7", 1, 1}}},
    {"ListOutOfOrderCompletesToTheFirstInListOrder",
     {QStringLiteral("130"), QStringLiteral("125"), QStringLiteral("12"), QStringLiteral("120")},
     {{"1", "130", 1, 2}, {"12", "125", 2, 1}, {"12", "", -1, -1}, {"120", "120", 3, 0}}},
    {"CaseMixedListCompletesToTheFirstInListOrder",
     {QStringLiteral("a10"), QStringLiteral("B20"), QStringLiteral("b10")},
     {{"b", "B20", 1, 2}, {"b1", "b10", 2, 1}}},
    {"ReportCodesFallBackThenComplete", kReportCodes, {{"2", "221", 1, 2}, {"23", "221", 1, 2}}},
    {"ReportCodesTypedInFull", kReportCodes, {{"2", "221", 1, 2}, {"22", "221", 2, 1}, {"223", "223", 3, 0}}},
    {"ReportCodesDeletingTheCompletionKeepsThePrefix",
     kReportCodes,
     {{"2", "221", 1, 2}, {"22", "221", 2, 1}, {"22", "", -1, -1}}},
    {"ReportCodesPastedTextIsCutToMatchingPrefix", kReportCodes, {{"2299", "221", 2, 1}}},
    {"ReportCodesPastedTextMatchingNothingEndsEmpty", kReportCodes, {{"9x", "", 0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Keystrokes, CodeTypeAheadTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(CodeTypeAhead, ReportsTheRowTheLastSearchStoppedOn) {
    EXPECT_EQ(ta::run(QStringLiteral("13"), kCodes, {}).searchedRow, 2);
    EXPECT_EQ(ta::run(QStringLiteral("7"), kCodes, {}).searchedRow, 3) << "past the last row";
    EXPECT_EQ(ta::run(QStringLiteral("1"), kCodes, {false, 3}).searchedRow, -1) << "no search";
}

TEST(CodeTypeAhead, RemembersTheTypedLengthNotTheCompletedOne) {
    const ta::Outcome out = ta::run(QStringLiteral("1"), kCodes, {});
    EXPECT_EQ(out.state.rememberedLength, 1);
    const ta::Outcome dropped = ta::run(QStringLiteral("7"), kCodes, {});
    EXPECT_EQ(dropped.state.rememberedLength, 0);
}

} // namespace
