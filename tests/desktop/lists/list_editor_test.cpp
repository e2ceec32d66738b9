// The list editors' logic without a window: the arrangement for a window size and the save checks.
#include "desktop/lists/ListEditorArrangement.h"
#include "desktop/lists/ListEntryCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace brevoro;

namespace {

// Sizes are in twips. outer is the window size asked for and expectedOuter the size once the
// minimum is applied; the members after it are the positions arrangeListEditor must derive. spec
// is a callable, so a case names its specification and the test fetches it only when it runs.
struct ArrangeCase {
    const char* name;
    std::function<const ListEditorSpec&()> spec;
    QSize outer;
    int otherColumns;
    QSize expectedOuter;
    QRect grid;
    int stretchWidth;
    int buttonTop;
    int frameTop;
    int lineY;
    QRect close;
    int textWidth;
};

// ctest lists a case by its name, not by a dump of its bytes.
void PrintTo(const ArrangeCase& c, std::ostream* out) {
    *out << c.name;
}

class Arrangement : public testing::TestWithParam<ArrangeCase> {};

TEST_P(Arrangement, placesTheControlsForTheWindowSize) {
    const ArrangeCase& c = GetParam();
    const ListEditorSpec& spec = c.spec();
    const ListEditorPlacement p = arrangeListEditor(spec, c.outer, c.otherColumns);
    EXPECT_EQ(p.outer, c.expectedOuter);
    // value() yields an empty rectangle for a name that was not placed, so an absent grid fails
    // this comparison rather than crashing the test.
    EXPECT_EQ(p.controls.value(QStringLiteral("ssugList")), c.grid);
    EXPECT_EQ(p.stretchColumnWidth, c.stretchWidth);
    // cmdClose is left out because it stands below the dividing line and has its own expected
    // rectangle. The other buttons share one row under the grid.
    for (auto it = p.controls.cbegin(); it != p.controls.cend(); ++it)
        if (it.key().startsWith(QLatin1String("cmd")) && it.key() != QLatin1String("cmdClose")) {
            EXPECT_EQ(it->y(), c.buttonTop) << it.key().toStdString();
        }
    EXPECT_EQ(p.controls.value(QStringLiteral("fraRecord")).y(), c.frameTop);
    EXPECT_EQ(p.controls.value(QStringLiteral("fraRecord")).width(), c.expectedOuter.width());
    // The line spans the outer width, while the grid is 100 narrower: an outer width of 4785 gives
    // a line to 4785 and a grid of 4685.
    EXPECT_EQ(p.line, QLine(0, c.lineY, c.expectedOuter.width(), c.lineY));
    EXPECT_EQ(p.controls.value(QStringLiteral("cmdClose")), c.close);
    for (const ListEditorField& field : spec.fields)
        EXPECT_EQ(p.textBoxes.value(field.textBoxName).width(), c.textWidth)
            << field.textBoxName.toStdString();
}

// In the Medications case 3000 x 2000 grows to 4785 x 4125. The buttons start 105 below the grid
// (1975 + 105 = 2080), the frame 480 lower at 2560, the line at 3160 and Close at 3280. Physicians
// has two fields, so its line comes 960 below the frame instead of 600. Width and height are
// raised separately: 5000 x 5000 becomes 5220 x 5000.
INSTANTIATE_TEST_SUITE_P(
    ListEditors, Arrangement,
    testing::Values(ArrangeCase{"MedicationsDraggedBelowTheirMinimum", medicationsSpec, QSize(3000, 2000), 0,
                                QSize(4785, 4125), QRect(0, 0, 4685, 1975), 4685, 2080, 2560, 3160,
                                QRect(3480, 3280, 1080, 315), 3240},
                    ArrangeCase{"LocationsMaximised", locationsSpec, QSize(19200, 14400), 0,
                                QSize(19200, 14400), QRect(0, 0, 19100, 12230), 19100, 12335, 12815, 13415,
                                QRect(17895, 13535, 1080, 315), 17655},
                    ArrangeCase{"AllergiesAtTheirMinimum", allergiesSpec, QSize(4815, 4215), 0,
                                QSize(4815, 4215), QRect(0, 0, 4715, 2065), 4715, 2170, 2650, 3250,
                                QRect(3510, 3370, 1080, 315), 3150},
                    ArrangeCase{"PhysiciansAtTheirMinimumWidth", physiciansSpec, QSize(5000, 5000), 1900,
                                QSize(5220, 5000), QRect(0, 0, 5120, 2485), 2770, 2590, 3070, 4030,
                                QRect(3960, 4150, 1080, 315), 3720},
                    ArrangeCase{"UsernamesWidenedTo5370", usernamesSpec, QSize(5300, 4095), 1500,
                                QSize(5370, 4095), QRect(0, 0, 5270, 1950), 3220, 2055, 2535, 3135,
                                QRect(4080, 3255, 1080, 315), 3720}),
    [](const testing::TestParamInfo<ArrangeCase>& info) { return std::string(info.param.name); });

// field is the index of the box that stopped the save, or -1 when the entry passes. Silent refuses
// without a message; Refused carries the text to show.
struct EntryCase {
    const char* name;
    std::function<const ListEditorSpec&()> spec;
    QStringList texts;
    ListEntryCheck::Outcome outcome;
    int field;
    QString message;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryCheck : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryCheck, decidesWhetherTheBoxesMayBeSaved) {
    const EntryCase& c = GetParam();
    const ListEntryCheck check = checkListEntry(c.spec(), c.texts);
    EXPECT_EQ(check.outcome, c.outcome);
    EXPECT_EQ(check.field, c.field);
    EXPECT_EQ(check.message, c.message);
}

const QString kLast = QStringLiteral("Last name is required.  Enter last name to save.");
const QString kFirst = QStringLiteral("First name is required.  Enter first name to save.");
using O = ListEntryCheck::Outcome;

// Spaces count as nothing, and the fields are judged in order: two empty names give field 0, while
// "Chu" with a first name of spaces gives field 1.
INSTANTIATE_TEST_SUITE_P(
    ListEditors, EntryCheck,
    testing::Values(
        EntryCase{"EmptyEntryIsRefusedSilently", medicationsSpec, {""}, O::Silent, 0, {}},
        EntryCase{"SpacesOnlyAreEmpty", allergiesSpec, {"   "}, O::Silent, 0, {}},
        EntryCase{"SpacesAroundATextPass", locationsSpec, {"  ICU "}, O::Pass, -1, {}},
        EntryCase{"BothNamesEmptyAsksForTheLastName", physiciansSpec, {"", ""}, O::Refused, 0, kLast},
        EntryCase{"FirstNameOfSpacesIsRefused", physiciansSpec, {"Chu", "  "}, O::Refused, 1, kFirst},
        EntryCase{"LastNameMissingWithAFirstName", physiciansSpec, {" ", "Linda"}, O::Refused, 0, kLast},
        EntryCase{"BothNamesPass", physiciansSpec, {"Chu", "Linda"}, O::Pass, -1, {}}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The result lists the indexes of the fields that differ. "chu" against "Chu" gives 0, an empty
// text against a null gives nothing, and the trailing space in "Linda " is enough to give 1.
TEST(ChangedListFields, aCaseChangeIsAChangeAndNullReadsAsEmpty) {
    EXPECT_EQ(changedListFields({"Chu", "Linda"}, {"Chu", "Linda"}), QList<int>());
    EXPECT_EQ(changedListFields({"chu", "Linda"}, {"Chu", "Linda"}), QList<int>({0}));
    EXPECT_EQ(changedListFields({"", "Linda "}, {QVariant(), "Linda"}), QList<int>({1}));
}

} // namespace
