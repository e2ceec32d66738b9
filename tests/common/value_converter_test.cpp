/*
 * Runs toStored and typedValue over fixed values and checks the exact variant that comes back.
 * Values a spec accepts are rows of the Converter suite, each pairing an input with the binding it
 * must give; values it refuses are rows of ConverterRefusal, which demands a BrevoroError with a
 * certain number. The small builders above the suites supply most of the specs, so rows differ
 * mainly in value and expectation. Reading a stored value back through typedValue is checked
 * separately at the end.
 */
#include "common/Error.h"
#include "common/ValueConverter.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <string>

namespace brevoro::data {
namespace {

// Hour, minute and second are single digits, so an expected 09:05:07 also proves the zero padding,
// and a time other than midnight shows whether a conversion keeps it or drops it.
const QDateTime kSyncTime(QDate(2005, 3, 14), QTime(9, 5, 7));

// A value given for a spec and what the statement binds: its text, or Null when `bound` is null.
struct ConvertCase {
    // Becomes the last part of the generated test's name, so GoogleTest needs it unique within the
    // table and made of letters, digits or underscores.
    const char* name;
    ValueSpec spec;
    QVariant value;
    QVariant bound;
};

// The size is the longest text accepted; 0 turns the check off, which is why 300 characters pass
// with text(0).
ValueSpec text(int size) {
    return {QStringLiteral("Last_Name_NV"), ValueKind::Text, size};
}
ValueSpec integer() {
    return {QStringLiteral("Patient_ID"), ValueKind::Integer};
}
ValueSpec yesNo() {
    return {QStringLiteral("Add_To_Palm_BT"), ValueKind::YesNo};
}
// A day loses its time of day, and the form picks the layout: kSyncTime gives 2005-03-14 for
// DateForm::Date and 2005-03-14 00:00:00 for DateForm::DateTime.
ValueSpec day(DateForm form) {
    return {QStringLiteral("DOA_SD"), ValueKind::Day, 0, form};
}
// Unlike a day, this kind keeps a time even when the form is DateForm::Date; there a value at
// midnight is shortened to 2005-03-14.
ValueSpec dateTime(DateForm form) {
    return {QStringLiteral("Last_Update_Date_DT"), ValueKind::DateTime, 0, form};
}

class Converter : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Converter, BindsTheStoredFormOfEachKind) {
    const ConvertCase& c = GetParam();
    const QVariant bound = toStored(QStringLiteral("Cmd"), c.spec, c.value);
    // A null expectation ends the case here, since a Null has no text or type to compare.
    if (c.bound.isNull()) {
        EXPECT_TRUE(bound.isNull());
        return;
    }
    ASSERT_FALSE(bound.isNull());
    // Comparing as text hides the type: the number 17 and the text 17 would both pass, so the type
    // is checked below.
    EXPECT_EQ(bound.toString(), c.bound.toString());
    // Numbers and flags have to bind as 64-bit integers; the remaining kinds, dates among them,
    // bind as text.
    if (c.spec.type == ValueKind::Integer || c.spec.type == ValueKind::YesNo)
        EXPECT_EQ(bound.typeId(), QMetaType::LongLong);
    else
        EXPECT_EQ(bound.typeId(), QMetaType::QString);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Converter,
    ::testing::Values(
        ConvertCase{"IntegerFromNumber", integer(), qint64(42), qint64(42)},
        ConvertCase{"IntegerFromText", integer(), QStringLiteral(" 17 "), qint64(17)},
        ConvertCase{"IntegerFromDecimalTextRounds", integer(), QStringLiteral("2.6"), qint64(3)},
        ConvertCase{"IntegerFromEmptyTextIsNull", integer(), QStringLiteral(" "), QVariant()},
        ConvertCase{"IntegerNull", integer(), QVariant(), QVariant()},
        ConvertCase{"IntegerFromTrue", integer(), true, qint64(1)},
        ConvertCase{"TextKept", text(30), QStringLiteral("O'Brien"), QStringLiteral("O'Brien")},
        ConvertCase{"TextAtItsSize", text(1), QStringLiteral("F"), QStringLiteral("F")},
        ConvertCase{"TextWithoutSize", text(0), QString(300, u'x'), QString(300, u'x')},
        ConvertCase{"TextFromNumber", text(20), qint64(12), QStringLiteral("12")},
        ConvertCase{"TextNullIsNull", text(20), QVariant(), QVariant()},
        ConvertCase{"MemoAtItsSize",
                    {QStringLiteral("Notes_NV"), ValueKind::Memo, kMemoSize},
                    QString(kMemoSize, u'n'),
                    QString(kMemoSize, u'n')},
        ConvertCase{"YesNoTrue", yesNo(), true, qint64(1)},
        ConvertCase{"YesNoMinusOne", yesNo(), -1, qint64(1)},
        ConvertCase{"YesNoTextTrue", yesNo(), QStringLiteral("True"), qint64(1)},
        ConvertCase{"YesNoTextNo", yesNo(), QStringLiteral("no"), qint64(0)},
        ConvertCase{"YesNoFalse", yesNo(), false, qint64(0)},
        ConvertCase{"DayOnDateColumn", day(DateForm::Date), kSyncTime, QStringLiteral("2005-03-14")},
        ConvertCase{"DayOnDateTimeColumnAtMidnight", day(DateForm::DateTime), kSyncTime,
                    QStringLiteral("2005-03-14 00:00:00")},
        ConvertCase{"DayFromShownText", day(DateForm::Date), QStringLiteral("03/14/2005"),
                    QStringLiteral("2005-03-14")},
        ConvertCase{"DayFromStoredText", day(DateForm::Date), QStringLiteral("2005-03-14"),
                    QStringLiteral("2005-03-14")},
        ConvertCase{"DayFromEmptyTextIsNull", day(DateForm::Date), QString(), QVariant()},
        ConvertCase{"DateTimeOnDateTimeColumn", dateTime(DateForm::DateTime), kSyncTime,
                    QStringLiteral("2005-03-14 09:05:07")},
        ConvertCase{"DateTimeFromShownText", dateTime(DateForm::DateTime),
                    QStringLiteral("03/14/2005 09:05:07 AM"), QStringLiteral("2005-03-14 09:05:07")},
        ConvertCase{"DateTimeAtMidnightOnDateColumn", dateTime(DateForm::Date), QDate(2005, 3, 14),
                    QStringLiteral("2005-03-14")},
        ConvertCase{"DateTimeWithTimeOnDateColumnKeepsIt", dateTime(DateForm::Date), kSyncTime,
                    QStringLiteral("2005-03-14 09:05:07")}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

// Qt binds a null QString as Null, and Null never equals the empty text in a lookup by name.
TEST(ConverterText, AnEmptyTextBindsAsTextNotNull) {
    const QVariant bound = toStored(QStringLiteral("LookupPatientWFNLN"), text(20), QString());
    EXPECT_FALSE(bound.isNull());
    // In Qt 6 a variant that holds a null QString does not count as null itself, so the text
    // inside has to be asked too.
    EXPECT_FALSE(bound.toString().isNull());
    EXPECT_EQ(bound.toString(), QString());
}

// A value its column or parameter cannot take, and the provider number the refusal carries.
struct RefusalCase {
    const char* name;
    ValueSpec spec;
    QVariant value;
    qint32 number;
};

class ConverterRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ConverterRefusal, NamesOwnerAndSpecButNeverTheValue) {
    const RefusalCase& c = GetParam();
    try {
        toStored(QStringLiteral("InsertPatient"), c.spec, c.value);
        // Reached just when toStored did not throw.
        ADD_FAILURE() << "accepted";
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), c.number);
        EXPECT_TRUE(e.description().contains(c.spec.name)) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("InsertPatient"))) << e.what();
        // The refused values, apart from 1e400, contain zz, which no spec name or owner here does,
        // so finding it would mean that the message repeats the value.
        EXPECT_FALSE(e.description().contains(QStringLiteral("zz"))) << e.what();
    }
}

// Text is tried one character over its limit, 31 for 30 and 2 for 1, and carries kDataOverflow.
// Input that cannot be read as its kind carries kProviderTypeMismatch; 1e400 belongs there too,
// being written as a number but too large even for a double.
INSTANTIATE_TEST_SUITE_P(
    BadValues, ConverterRefusal,
    ::testing::Values(
        RefusalCase{"TextOneOverItsSize", text(30), QString(31, u'z'), errnum::kDataOverflow},
        RefusalCase{"OneCharacterTextGivenTwo",
                    {QStringLiteral("Gender_CH"), ValueKind::Text, 1},
                    QStringLiteral("zz"),
                    errnum::kDataOverflow},
        RefusalCase{"MemoOverItsSize",
                    {QStringLiteral("Notes_NV"), ValueKind::Memo, kMemoSize},
                    QString(kMemoSize + 1, u'z'),
                    errnum::kDataOverflow},
        RefusalCase{"IntegerFromWords", integer(), QStringLiteral("zzz7"), errnum::kProviderTypeMismatch},
        RefusalCase{"IntegerOutOfRange", integer(), QStringLiteral("1e400"), errnum::kProviderTypeMismatch},
        RefusalCase{"DayFromWords", day(DateForm::Date), QStringLiteral("zzzz"),
                    errnum::kProviderTypeMismatch},
        RefusalCase{"DateTimeFromWords", dateTime(DateForm::DateTime), QStringLiteral("zz:zz"),
                    errnum::kProviderTypeMismatch}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// What a reader gets back from a stored value, by its column's name.
TEST(ConverterReading, TypesStoredValuesByTheirColumnsName) {
    EXPECT_EQ(typedValue(QStringLiteral("DOB_SD"), QStringLiteral("1950-02-03")),
              QVariant(QDate(1950, 2, 3)));
    EXPECT_EQ(typedValue(QStringLiteral("Last_Update_Date_DT"), QStringLiteral("2005-03-14 09:05:07")),
              QVariant(kSyncTime));
    // Variants compare numbers by value, so what counts here is that a stored -1 reads as 1.
    EXPECT_EQ(typedValue(QStringLiteral("Add_To_Palm_BT"), qint64(-1)), QVariant(qint64(1)));
    EXPECT_TRUE(typedValue(QStringLiteral("Add_To_Palm_BT"), qint64(1)).toBool());
    // A 32-bit integer is widened, so readers meet 64-bit integers whichever width was stored.
    EXPECT_EQ(typedValue(QStringLiteral("Patient_ID"), int(7)).typeId(), QMetaType::LongLong);
    EXPECT_EQ(typedValue(QStringLiteral("Last_Name_NV"), QStringLiteral("Alvarez")),
              QVariant(QStringLiteral("Alvarez")));
    // This Null has a type but no value, and it must stay null instead of turning into an invalid
    // date.
    EXPECT_TRUE(typedValue(QStringLiteral("DOB_SD"), QVariant(QMetaType::fromType<QString>())).isNull());
    // A damaged date comes back as it is stored rather than as an empty date.
    EXPECT_EQ(typedValue(QStringLiteral("DOB_SD"), QStringLiteral("someday")),
              QVariant(QStringLiteral("someday")));
}

} // namespace
} // namespace brevoro::data
