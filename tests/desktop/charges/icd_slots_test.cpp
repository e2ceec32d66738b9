// How a code slot reads as holding a code or the blank row, how the grid's computed ICD cells are built and
// cut, and how a save packs the chosen codes into the four slots.
#include "desktop/charges/ChargeIcdSlots.h"

#include <gtest/gtest.h>

using namespace brevoro::charges;

namespace {

// One row of the reading test. The identifier is a QVariant so that null, a number and text go
// through the same call, and the name becomes the suffix of the test's name, so GoogleTest needs
// it unique and free of spaces.
struct SlotCase {
    const char* name;
    QVariant id;
    bool holds;
};

class CodeSlotReading : public testing::TestWithParam<SlotCase> {};

TEST_P(CodeSlotReading, TellsACodeFromTheBlankRowByItsIdentifierAlone) {
    // The call gets no code number or description, so the answer can rest on the identifier alone.
    EXPECT_EQ(holdsCode(GetParam().id), GetParam().holds);
}

// Identifier 1 is the blank row whether it arrives as a number or as text, and so is not a code,
// while 57 is one in both forms. Text such as "428.0" is no whole number, so it counts as holding
// nothing instead of failing.
INSTANTIATE_TEST_SUITE_P(Identifiers, CodeSlotReading,
                         testing::Values(SlotCase{"Null", QVariant(), false},
                                         SlotCase{"BlankRow", QVariant(qint64(1)), false},
                                         SlotCase{"BlankRowAsText", QString("1"), false},
                                         SlotCase{"AnyOtherRow", QVariant(qint64(57)), true},
                                         SlotCase{"AnyOtherRowAsText", QString("57"), true},
                                         SlotCase{"NotANumber", QString("428.0"), false}),
                         [](const testing::TestParamInfo<SlotCase>& info) {
                             return std::string(info.param.name);
                         });

// A column width, in the units the grid layout uses, and how many characters of the 30-character
// text must remain at that width.
struct CutCase {
    const char* name;
    int width;
    int characters;
};

class DescriptionCut : public testing::TestWithParam<CutCase> {};

TEST_P(DescriptionCut, KeepsTheCharactersThatFitTheWidth) {
    const QString thirty = QStringLiteral("Acute myocardial infarction ab"); // 30 characters
    // The expected counts go up to 30, so the sample must have exactly that length for the cases
    // that show the whole text to mean anything.
    ASSERT_EQ(thirty.size(), 30);
    EXPECT_EQ(formatDescString(thirty, GetParam().width), thirty.left(GetParam().characters));
}

// The counts fit 110 units to a character with halves rounded to the even number: 2800 / 110 is
// 25.45 and gives 25, 275 / 110 is 2.5 and gives 2, 385 / 110 is 3.5 and gives 4. Width 5000 would
// hold 45 but the text ends at 30.
INSTANTIATE_TEST_SUITE_P(
    Widths, DescriptionCut,
    testing::Values(CutCase{"DefaultWidthGives25", 2800, 25}, CutCase{"SavedWidth3300ShowsAll30", 3300, 30},
                    CutCase{"WiderThanTheText", 5000, 30}, CutCase{"HalfRoundsDownToEven", 275, 2},
                    CutCase{"HalfRoundsUpToEven", 385, 4}, CutCase{"NothingFits", 50, 0},
                    CutCase{"ZeroWidth", 0, 0}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Slots holding the codes given (identifiers 20, 21, ... in slot order), the rest the blank row.
std::array<IcdSlotText, kIcdSlots> slotsOf(std::initializer_list<std::pair<QVariant, QVariant>> given) {
    // Takes at most kIcdSlots pairs, because the first loop writes one slot for each pair given.
    std::array<IcdSlotText, kIcdSlots> result;
    int i = 0;
    for (const auto& [number, desc] : given) {
        result[i] = {QVariant(qint64(20 + i)), number, desc};
        ++i;
    }
    // Unused slots get the blank row's identifier, which is what marks them empty; the empty texts
    // alone would not.
    for (; i < kIcdSlots; ++i)
        result[i] = {QVariant(kBlankCodeId), QString(""), QString("")};
    return result;
}

TEST(IcdCodesCells, NoCodeShowsZeroAndNoCodesEntered) {
    const IcdCodesCells cells = icdCodesCells(slotsOf({}), 2800);
    EXPECT_EQ(cells.numbers, "0");
    EXPECT_EQ(cells.descriptions, "No Code(s) Entered");
}

// The third code has a null description and still takes a line of its own, which keeps the lines
// of the two cells side by side.
TEST(IcdCodesCells, FourCodesGiveFourLinesInSlotOrderSeparatedByACarriageReturn) {
    const IcdCodesCells cells = icdCodesCells(slotsOf({{QString("995.91"), QString("Sepsis")},
                                                       {QString("599.0"), QString("Urinary tract infection")},
                                                       {QString("V58.61"), QVariant()},
                                                       {QString("584.9"), QString("Acute kidney failure")}}),
                                              2800);
    EXPECT_EQ(cells.numbers, "995.91\r599.0\rV58.61\r584.9");
    EXPECT_EQ(cells.descriptions, "Sepsis\rUrinary tract infection\r\rAcute kidney failure");
}

TEST(IcdCodesCells, ACodeAfterAnEmptySlotIsStillShown) {
    auto given = slotsOf({{QString("486"), QString("Pneumonia")},
                          {QString(""), QString("")},
                          {QString("786.05"), QString("Shortness of breath")}});
    // slotsOf gave this slot identifier 21, which would read as a code with empty text and add an
    // empty line to both cells. The blank row's identifier turns it into a real gap, and a gap
    // adds no line.
    given[1].id = kBlankCodeId;
    const IcdCodesCells cells = icdCodesCells(given, 2800);
    EXPECT_EQ(cells.numbers, "486\r786.05");
    EXPECT_EQ(cells.descriptions, "Pneumonia\rShortness of breath");
}

// A handheld may send a code numbered " " or "0": the code table holds it as a row of its own, and the
// grid shows it as the code it is, as the save and the HotSync treat it.
TEST(IcdCodesCells, ACodeNumberedBlankOrZeroIsShownAsTheCodeItIs) {
    const IcdCodesCells cells = icdCodesCells(
        slotsOf({{QString(" "), QString("Typed blank")}, {QString("0"), QString("Typed zero")}}), 2800);
    EXPECT_EQ(cells.numbers, " \r0");
    EXPECT_EQ(cells.descriptions, "Typed blank\rTyped zero");
}

TEST(IcdCodesCells, DescriptionsAreCutToTheColumnWidth) {
    const QString thirty = QStringLiteral("Acute myocardial infarction ab");
    EXPECT_EQ(icdCodesCells(slotsOf({{QString("410.91"), thirty}}), 2800).descriptions, thirty.left(25));
    EXPECT_EQ(icdCodesCells(slotsOf({{QString("410.91"), thirty}}), 3300).descriptions, thirty);
}

// The codes picked in the entry row, with nullopt for an empty combo, and the four identifiers the
// save must write, where 1 is the blank row.
struct PackCase {
    const char* name;
    std::array<std::optional<qint64>, kIcdSlots> chosen;
    std::array<qint64, kIcdSlots> stored;
};

class IcdSlotPacking : public testing::TestWithParam<PackCase> {};

TEST_P(IcdSlotPacking, StoresTheChosenCodesFromTheFirstSlotWithoutGaps) {
    EXPECT_EQ(packIcdSlots(GetParam().chosen), GetParam().stored);
}

constexpr auto none = std::nullopt;

// Codes move forward over gaps and keep their order: 20, none, 22, none is stored as 20, 22, 1, 1.
// A chosen 1 is the blank row itself and is skipped like nullopt, so 1, 21 is stored as 21, 1, 1,
// 1.
INSTANTIATE_TEST_SUITE_P(
    Entries, IcdSlotPacking,
    testing::Values(PackCase{"NoneChosen", {none, none, none, none}, {1, 1, 1, 1}},
                    PackCase{"AllFour", {{20, 21, 22, 23}}, {20, 21, 22, 23}},
                    PackCase{"FirstEmptySecondFilled", {none, 21, none, none}, {21, 1, 1, 1}},
                    PackCase{"FirstAndThirdFilled", {20, none, 22, none}, {20, 22, 1, 1}},
                    PackCase{"OnlyTheLast", {none, none, none, 23}, {23, 1, 1, 1}},
                    PackCase{"BlankRowCountsAsEmpty", {1, 21, none, none}, {21, 1, 1, 1}}),
    [](const testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

} // namespace
