/*
 * Checks the conversion between PC dates and the 16-bit handheld date word in both directions, and
 * the 32-bit shifts that such packing rests on. The word holds the year since 1904 in the top 7
 * bits, the month in the next 4 and the day in the low 5. Both setters return an error that
 * converts to false on success, so EXPECT_FALSE around a setter means that it worked. A date
 * object without a valid date gives word 1 and the PC date 1904-01-01, which is why validity has
 * to be asked for separately.
 */
#include "handheld/PalmOSDateType.h"
#include "handheld/TovrinLibrary.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

// One date in both forms; the two members must describe the same day, since the test converts each
// into the other.
struct WordDate {
    quint16 word;
    QDate date;
};

class PalmDateWordBothWays : public ::testing::TestWithParam<WordDate> {};

// Separate objects are used for the two directions, so a value left by the first setter cannot
// hide a failure of the second.
TEST_P(PalmDateWordBothWays, PcDateGivesWordAndWordGivesPcDateAtMidnight) {
    const WordDate c = GetParam();

    PalmOSDateType fromPc;
    EXPECT_FALSE(fromPc.SetWithPCDate(c.date.startOfDay()));
    EXPECT_TRUE(fromPc.IsValidDate());
    EXPECT_EQ(fromPc.GetPalmOSDateType(), c.word);

    PalmOSDateType fromWord;
    EXPECT_FALSE(fromWord.SetWithPalmOSDate(c.word));
    EXPECT_TRUE(fromWord.IsValidDate());
    EXPECT_EQ(fromWord.GetPCDate(), c.date.startOfDay());
    EXPECT_EQ(fromWord.GetPalmOSDateType(), c.word);
}

INSTANTIATE_TEST_SUITE_P(Dates, PalmDateWordBothWays,
                         ::testing::Values(WordDate{0xCAAE, QDate(2005, 5, 14)},  // (101<<9)|(5<<5)|14
                                           WordDate{0x0021, QDate(1904, 1, 1)},   // the first day
                                           WordDate{0xFF9F, QDate(2031, 12, 31)}, // the last day
                                           WordDate{0x1059, QDate(1912, 2, 25)},
                                           WordDate{0xC85D, QDate(2004, 2, 29)}), // a leap day
                         [](const ::testing::TestParamInfo<WordDate>& info) {
                             // GoogleTest allows letters, digits and underscores in these names
                             // and needs them to be unique, so 2005-05-14 becomes 20050514 and no
                             // date may be listed twice.
                             return info.param.date.toString(QStringLiteral("yyyyMMdd")).toStdString();
                         });

TEST(PalmOSDateType, NewInstanceAndNoDateWordsAreNotValid) {
    PalmOSDateType fresh;
    EXPECT_FALSE(fresh.IsValidDate());
    EXPECT_EQ(fresh.GetPalmOSDateType(), 1);
    EXPECT_EQ(fresh.GetPCDate(), QDate(1904, 1, 1).startOfDay());
    EXPECT_FALSE(fresh.validDate());

    // Word 1 decodes to year 0, month 0, day 1. Both it and 0 stand for "no date", are accepted
    // without an error and read back as 1.
    for (quint16 word : {0, 1}) {
        PalmOSDateType date;
        EXPECT_FALSE(date.SetWithPalmOSDate(word)) << "no date is no error";
        EXPECT_FALSE(date.IsValidDate());
        EXPECT_EQ(date.GetPalmOSDateType(), 1);
        EXPECT_EQ(date.GetPCDate(), QDate(1904, 1, 1).startOfDay());
    }
}

TEST(PalmOSDateType, WordsThatFormNoCalendarDateAreNotValidAndReported) {
    // 2005 - 1904 = 101, moved above the 4 month bits and 5 day bits. Four bits can hold months 0
    // to 15, so 0, 13, 14 and 15 fit the word without being months.
    const quint16 year2005 = 101 << 9;
    const struct {
        quint16 word;
        const char* what;
    } cases[] = {
        {quint16(year2005 | (0 << 5) | 14), "month 0"},
        {quint16(year2005 | (13 << 5) | 14), "month 13"},
        {quint16(year2005 | (14 << 5) | 14), "month 14"},
        {quint16(year2005 | (15 << 5) | 14), "month 15"},
        {quint16(year2005 | (5 << 5) | 0), "day 0"},
        {quint16(year2005 | (2 << 5) | 30), "30 February"},
        {quint16(year2005 | (2 << 5) | 29), "29 February 2005"},
        {quint16(year2005 | (4 << 5) | 31), "31 April"},
    };
    for (const auto& c : cases) {
        PalmOSDateType date;
        // The object starts with a valid date, so the checks below show that a rejected word
        // clears it.
        ASSERT_FALSE(date.SetWithPCDate(QDate(2001, 1, 1)));
        const auto error = date.SetWithPalmOSDate(c.word);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->module, "PalmOSDateType") << c.what;
        EXPECT_EQ(error->procedure, "SetWithPalmOSDate") << c.what;
        EXPECT_FALSE(date.IsValidDate()) << c.what << ": an earlier valid date must not survive";
        EXPECT_EQ(date.GetPalmOSDateType(), 1) << c.what;
        EXPECT_EQ(date.GetPCDate(), QDate(1904, 1, 1).startOfDay()) << c.what;
    }
}

TEST(PalmOSDateType, ReusedInstanceLoadedWithNoDateLosesItsEarlierDate) {
    PalmOSDateType date;
    ASSERT_FALSE(date.SetWithPalmOSDate(0xCAAE));
    ASSERT_TRUE(date.IsValidDate());
    date.SetWithPalmOSDate(1);
    EXPECT_FALSE(date.IsValidDate());
    EXPECT_EQ(date.GetPalmOSDateType(), 1);
    EXPECT_FALSE(date.validDate());
}

TEST(PalmOSDateType, TimeOfDayStaysInPcDateButNotInWord) {
    // The word has no room for a time, so 15:42:07 gives the same 0xCAAE as midnight, while the PC
    // date keeps the full value.
    const QDateTime afternoon(QDate(2005, 5, 14), QTime(15, 42, 7));
    PalmOSDateType date;
    EXPECT_FALSE(date.SetWithPCDate(afternoon));
    EXPECT_EQ(date.GetPalmOSDateType(), 0xCAAE);
    EXPECT_EQ(date.GetPCDate(), afternoon);
    EXPECT_EQ(date.validDate(), QDate(2005, 5, 14));
}

// Seven year bits reach from 1904 to 2031. Offset 128 for 2032 would wrap to 0 and read as 1904,
// and offset -1 for 1903 would read as 2031. An invalid QDateTime is refused in the same way.
TEST(PalmOSDateType, PcDatesTheWordCannotHoldBecomeNoDateAndAreReported) {
    for (const QDateTime& outside :
         {QDate(1903, 12, 31).startOfDay(), QDate(2032, 1, 1).startOfDay(), QDateTime()}) {
        PalmOSDateType date;
        ASSERT_FALSE(date.SetWithPalmOSDate(0xCAAE));
        const auto error = date.SetWithPCDate(outside);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->procedure, "SetWithPCDate");
        EXPECT_FALSE(date.IsValidDate());
        EXPECT_EQ(date.GetPalmOSDateType(), 1) << "a wrapped year would put another day on the handheld";
    }
}

TEST(TovrinLibrary, ShiftsWithin32Bits) {
    using tovrin::LShiftLong;
    using tovrin::RShiftLong;
    EXPECT_EQ(LShiftLong(0x40, 25), qint32(0x80000000u)); // bit 6 becomes the sign bit
    EXPECT_LT(LShiftLong(0x40, 25), 0);
    // A signed shift that copies the sign bit would give a negative number here; the result must
    // be bit 31 moved to bit 22.
    EXPECT_EQ(RShiftLong(qint32(0x80000000u), 9), 0x00400000); // zeros enter at the top
    EXPECT_EQ(LShiftLong(0x7F, 30), qint32(0xC0000000u));      // bits past bit 31 are lost
    // These two are the date word steps: taking year offset 101 out of 0xCAAE, and moving month 5
    // to its place.
    EXPECT_EQ(RShiftLong(0xCAAE, 9), 101);
    EXPECT_EQ(LShiftLong(5, 5), 0xA0);
}

} // namespace
} // namespace brevoro::conduit
