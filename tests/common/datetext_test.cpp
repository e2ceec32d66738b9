#include "common/DateText.h"
#include "common/Utilities.h"

#include <gtest/gtest.h>

using namespace brevoro;
using namespace brevoro::datetext;

TEST(DateText, StoredFormsMatchTheFormatterForEveryYearWidth) {
    for (const QDate& day :
         {QDate(1, 1, 1), QDate(999, 12, 31), QDate(1000, 1, 1), QDate(1904, 2, 29), QDate(2031, 12, 31),
          QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15)}) {
        const QDateTime late(day, QTime(23, 59, 59));
        EXPECT_EQ(toStoredDate(day), day.toString(QStringLiteral("yyyy-MM-dd"))) << day.year();
        EXPECT_EQ(toStoredDateTime(late), late.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) << day.year();
        EXPECT_EQ(toStoredDateTime(day),
                  day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
            << day.year();
    }
}

TEST(DateText, StoredDateTimesReadAsTheFormatParserReadsThem) {
    for (const char* text : {"2005-03-14 09:05:00", "1904-01-01 00:00:00", "2031-12-31 23:59:59",
                             "0999-06-01 12:00:00", "2005-02-30 10:00:00", "2005-03-14 24:00:00",
                             "2005-03-14T09:05:00", "2005-3-14 09:05:00", "2005-03-14 09:05:0x"}) {
        const QString t = QString::fromLatin1(text);
        const QDateTime parsed = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const auto read = fromStoredDateTime(t);
        EXPECT_EQ(read.has_value(), parsed.isValid()) << text;
        if (read && parsed.isValid()) {
            EXPECT_EQ(*read, parsed) << text;
        }
    }
}

TEST(DateText, StoredFormsRoundTrip) {
    const QDateTime dt(QDate(2005, 3, 14), QTime(9, 5, 0));
    EXPECT_EQ(toStoredDate(dt.date()), QStringLiteral("2005-03-14"));
    EXPECT_EQ(toStoredDateTime(dt), QStringLiteral("2005-03-14 09:05:00"));
    EXPECT_EQ(toStoredDateTime(QDate(2005, 3, 14)), QStringLiteral("2005-03-14 00:00:00"));
    EXPECT_EQ(*fromStoredDateTime(QStringLiteral("2005-03-14 09:05:00")), dt);
    EXPECT_EQ(*fromStoredDateTime(QStringLiteral("2005-03-14")), QDate(2005, 3, 14).startOfDay());
    EXPECT_EQ(*fromStoredDate(QStringLiteral("2005-03-14 09:05:00")), QDate(2005, 3, 14));
    EXPECT_FALSE(fromStoredDate(QStringLiteral("03/14/2005")));
}

TEST(DateText, ShownForms) {
    EXPECT_EQ(shortDate(QDate(2005, 3, 4)), QStringLiteral("03/04/2005"));
    // Five minutes after midnight is 12 in the morning.
    EXPECT_EQ(DateTimeNow(QDateTime(QDate(2005, 3, 4), QTime(0, 5, 9))),
              QStringLiteral("03/04/2005 12:05:09 AM"));
    EXPECT_EQ(DateTimeNow(QDateTime(QDate(2005, 12, 31), QTime(13, 0, 0))),
              QStringLiteral("12/31/2005 01:00:00 PM"));
    EXPECT_EQ(*parseShortDate(QStringLiteral("3/4/2005")), QDate(2005, 3, 4));
    EXPECT_EQ(*parseShortDateTime(QStringLiteral("03/04/2005 12:05:09 AM")),
              QDateTime(QDate(2005, 3, 4), QTime(0, 5, 9)));
    EXPECT_FALSE(parseShortDate(QStringLiteral("13/45/2005")));
    EXPECT_FALSE(parseShortDate(QString()));
}

TEST(DateText, AnyCallerValueBecomesADate) {
    EXPECT_EQ(*toDate(QVariant(QStringLiteral("2005-03-14"))), QDate(2005, 3, 14));
    EXPECT_EQ(*toDate(QVariant(QStringLiteral("03/14/2005"))), QDate(2005, 3, 14));
    EXPECT_EQ(*toDate(QVariant(QDateTime(QDate(2005, 3, 14), QTime(1, 2)))), QDate(2005, 3, 14));
    EXPECT_FALSE(toDate(QVariant()));
    EXPECT_FALSE(toDate(QVariant(QStringLiteral("12:00:00 AM"))));
    EXPECT_EQ(*toDateTime(QVariant(QStringLiteral("03/14/2005 09:05:00 PM"))),
              QDateTime(QDate(2005, 3, 14), QTime(21, 5)));
}

// The forms a person types into a date box, and texts that look like dates but are none.
struct TypedDateCase {
    const char* name;
    const char* typed;
    QDate date; // null: no date
};

// A failing case is named by its name, not by its bytes.
static void PrintTo(const TypedDateCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedDate : public ::testing::TestWithParam<TypedDateCase> {};

TEST_P(TypedDate, ReadsTheTypedFormsAndNothingElse) {
    const TypedDateCase& c = GetParam();
    const std::optional<QDate> read = parseTypedDate(QString::fromLatin1(c.typed));
    if (c.date.isNull()) {
        EXPECT_FALSE(read) << read->toString(Qt::ISODate).toStdString();
        // Nor does a box that also takes the stored form read it as a day.
        const std::optional<QDate> shown = parseShortDate(QString::fromLatin1(c.typed));
        EXPECT_FALSE(shown) << shown->toString(Qt::ISODate).toStdString();
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, c.date);
    // What a box shows after the typed text was read is read back as the same day.
    EXPECT_EQ(parseShortDate(shortDate(*read)), c.date);
    EXPECT_EQ(parseShortDate(QString::fromLatin1(c.typed)), c.date);
}

INSTANTIATE_TEST_SUITE_P(
    DateText, TypedDate,
    ::testing::Values(TypedDateCase{"slashes_two_digits", "07/04/1960", QDate(1960, 7, 4)},
                      TypedDateCase{"slashes_one_digit", "7/4/1960", QDate(1960, 7, 4)},
                      TypedDateCase{"slashes_mixed", "3/10/2005", QDate(2005, 3, 10)},
                      TypedDateCase{"digits_only", "07041960", QDate(1960, 7, 4)},
                      TypedDateCase{"digits_only_march", "03102005", QDate(2005, 3, 10)},
                      TypedDateCase{"blanks_around", " 12/31/2005 ", QDate(2005, 12, 31)},
                      TypedDateCase{"leap_day", "02/29/2024", QDate(2024, 2, 29)},
                      TypedDateCase{"day_not_in_month", "02/30/2026", QDate()},
                      TypedDateCase{"leap_day_of_common_year", "02292025", QDate()},
                      TypedDateCase{"month_thirteen", "13/01/2005", QDate()},
                      TypedDateCase{"day_zero", "01/00/2005", QDate()},
                      TypedDateCase{"two_digit_year", "7/4/60", QDate()},
                      TypedDateCase{"seven_digits", "7041960", QDate()},
                      TypedDateCase{"five_digit_year", "7/4/19601", QDate()},
                      TypedDateCase{"dashes", "07-04-1960", QDate()},
                      TypedDateCase{"letters", "July 4 1960", QDate()},
                      TypedDateCase{"year_zero", "01/01/0000", QDate()},
                      TypedDateCase{"empty", "", QDate()}),
    [](const ::testing::TestParamInfo<TypedDateCase>& info) { return std::string(info.param.name); });
