/*
 * Checks the list's display rules as plain functions of their arguments, without a window or a
 * database. Row colour and visibility run through a table of cases; colour numbers, gender words
 * and the placement of the legend and grid have a test each. The expected positions are written as
 * sums, so that each one shows which neighbour and gap it is derived from.
 */
#include "desktop/patient_list/MainWindowLayout.h"
#include "desktop/patient_list/RowAppearance.h"

#include <gtest/gtest.h>

using namespace brevoro;

namespace {

// Red, green and blue are all 192: 192 * 65536 + 192 * 256 + 192 = 12632256.
constexpr qint64 kInactive = 12632256;
// Red 255, green 255, blue 192, with blue in the third byte: 192 * 65536 + 65535 = 12648447.
constexpr qint64 kToHandheld = 12648447;

// The two flags are variants because the rule has to accept numbers, booleans and null alike.
struct RowCase {
    const char* name;
    bool visit;
    QVariant addToPalm;
    QVariant inactive;
    bool showInactive;
    qint64 background;
    bool hidden;
};

class RowRules : public testing::TestWithParam<RowCase> {};

TEST_P(RowRules, ColourAndVisibility) {
    const RowCase& c = GetParam();
    const RowAppearance look =
        rowAppearance(c.visit, c.addToPalm, c.inactive, RowPrefs{c.showInactive, kInactive, kToHandheld});
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.hidden, c.hidden);
}

// Inactive wins over flagged: a row with both flags gets the inactive colour. A row is hidden only
// when it is inactive and inactive rows are not shown, and its colour is worked out even then. A
// null flag counts as not set.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowRules,
    testing::Values(RowCase{"ActivePatient", false, 0, 0, false, colornumber::kWhite, false},
                    RowCase{"FlaggedPatient", false, 1, 0, false, kToHandheld, false},
                    RowCase{"ActiveVisit", true, 0, 0, false, colornumber::kVisitYellow, false},
                    RowCase{"FlaggedVisit", true, true, false, false, kToHandheld, false},
                    RowCase{"InactivePatientHidden", false, 0, 1, false, kInactive, true},
                    RowCase{"InactiveFlaggedPatientShown", false, 1, 1, true, kInactive, false},
                    RowCase{"InactiveVisitHidden", true, 0, true, false, kInactive, true},
                    RowCase{"NullIsNotTrue", true, QVariant(), QVariant(), false, colornumber::kVisitYellow,
                            false}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// The byte order is the reverse of the usual RRGGBB: 16711680 is 255 * 65536 and therefore blue,
// not red.
TEST(ColourNumbers, RedInTheLowestByteBlueInTheThird) {
    EXPECT_EQ(colornumber::toColor(255), QColor(255, 0, 0));
    EXPECT_EQ(colornumber::toColor(16711680), QColor(0, 0, 255));
    EXPECT_EQ(colornumber::toColor(colornumber::kGridGrey), QColor(225, 217, 210));
    EXPECT_EQ(colornumber::toColor(colornumber::kHeaderBlue), QColor(2, 2, 182));
    EXPECT_EQ(colornumber::fromColor(QColor(255, 255, 220)), colornumber::kVisitYellow);
}

// Only the first character is looked at and its case matters: "Fx" gives "Female" while "m" gives
// an empty word, as null does.
TEST(GenderWord, OnlyAnExactLeadingLetterCounts) {
    const std::pair<QVariant, QString> cases[] = {{"M", "Male"},    {"F", "Female"}, {"U", "Unspecified"},
                                                  {"Fx", "Female"}, {"m", ""},       {"", ""},
                                                  {QVariant(), ""}, {"X", ""}};
    for (const auto& [value, word] : cases)
        EXPECT_EQ(genderWord(value), word) << value.toString().toStdString();
}

TEST(MainLayout, ScreensOf1024PixelsAndMoreAreWide) {
    namespace ml = mainlayout;
    // The arguments are the width and height to fill, then the screen width, which alone decides
    // between the two arrangements. Here the legend frame sits at the top right, at x = 15000 -
    // 4215 - 100 = 10685.
    const ml::Placement wide = ml::place(15000, 9000, 1024);
    EXPECT_EQ(wide.frame1, QRect(15000 - 4215 - 100, 0, 4215, 735));
    EXPECT_EQ(wide.grid, QRect(0, 745, 15000, 9000 - 735));
    EXPECT_EQ(wide.shape1, QRect(0, 0, 15000, 735));
    EXPECT_EQ(wide.line1Right, 15000);
    EXPECT_EQ(wide.picToPalm.topLeft(), QPoint(120, 120));
    EXPECT_EQ(wide.lblArchive.topLeft(), QPoint(480, 405));

    // One pixel less moves the legend into a strip 350 high along the bottom, at y = 8650, and the
    // grid gives up that height. The legend's parts then follow one another in a row, at x = 50,
    // 410, 1735 and 2095.
    const ml::Placement narrow = ml::place(15000, 9000, 1023);
    EXPECT_EQ(narrow.frame1, QRect(0, 9000 - 350, 15000, 350));
    EXPECT_EQ(narrow.grid, QRect(0, 745, 15000, 9000 - 350 - 735));
    EXPECT_EQ(narrow.shape1.height(), 735 + 735 + 10);
    EXPECT_EQ(narrow.picToPalm.topLeft(), QPoint(50, 50));
    EXPECT_EQ(narrow.lblToPalm.topLeft(), QPoint(50 + 255 + 105, 50));
    EXPECT_EQ(narrow.picArchiveRecs.topLeft(), QPoint(410 + 1275 + 50, 50));
    EXPECT_EQ(narrow.lblArchive.topLeft(), QPoint(1735 + 255 + 105, 50));
}

} // namespace
