/*
 * Checks what bindParameter makes of a value for a command's parameter: its stored form when the
 * type can take it, a BrevoroError when it cannot. Accepted and refused values are both lists of
 * BindCase rows run in a loop, so one test covers many rows and SCOPED_TRACE tells which row
 * failed. The helpers day and dateTime build the date parameters, whose DateColumn decides how the
 * date is laid out.
 */
#include "conduit/data/ConduitCommand.h"

#include "common/Error.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

struct BindCase {
    // Shown in the trace when a row fails; it is free text and, unlike the name of a parameterised
    // test, may hold spaces and slashes.
    const char* what;
    CommandParam param;
    QVariant value;
    QVariant expected; // compared as text; a null expected means a bound Null
};

// The time of day is dropped: kSyncTime binds as 2005-03-14 on a Date column and as 2005-03-14
// 00:00:00 on a DateTime column.
CommandParam day(const char* name, DateColumn column) {
    return {name, ParamType::Day, 0, column};
}
// A time of day survives even on a Date column; a value at midnight binds there as the bare
// 2005-03-14.
CommandParam dateTime(const char* name, DateColumn column) {
    return {name, ParamType::DateTime, 0, column};
}

const QDateTime kSyncTime(QDate(2005, 3, 14), QTime(9, 5, 7));

TEST(BindParameter, ConvertsEachTypeToItsStoredForm) {
    const QList<BindCase> cases = {
        {"integer from number", {"Patient_ID", ParamType::Integer}, qint64(42), qint64(42)},
        {"integer from text", {"Param1", ParamType::Integer}, QStringLiteral(" 17 "), qint64(17)},
        {"integer null", {"Physician_ID", ParamType::Integer}, QVariant(), QVariant()},
        {"text kept as given",
         {"Last_Name_NV", ParamType::Text, 30},
         QStringLiteral("O'Brien"),
         QStringLiteral("O'Brien")},
        {"text at its size", {"Gender_CH", ParamType::Text, 1}, QStringLiteral("F"), QStringLiteral("F")},
        {"text without size", {"Param1", ParamType::Text}, QString(300, u'x'), QString(300, u'x')},
        {"number as text", {"Param1", ParamType::Text}, qint64(12), QStringLiteral("12")},
        {"yes/no true", {"Flag", ParamType::YesNo}, true, qint64(1)},
        {"yes/no -1", {"Flag", ParamType::YesNo}, -1, qint64(1)},
        {"yes/no false", {"Flag", ParamType::YesNo}, false, qint64(0)},
        {"day on _DT drops the time", day("Last_Update_Date_DT", DateColumn::DateTime), kSyncTime,
         QStringLiteral("2005-03-14 00:00:00")},
        {"day on _SD", day("DOB_SD", DateColumn::Date), kSyncTime, QStringLiteral("2005-03-14")},
        {"day from QDate", day("DOA_SD", DateColumn::Date), QDate(1999, 12, 31),
         QStringLiteral("1999-12-31")},
        {"day from shown text", day("DOA_SD", DateColumn::Date), QStringLiteral("03/14/2005 09:05:07 AM"),
         QStringLiteral("2005-03-14")},
        {"day from empty text", day("DOA_SD", DateColumn::Date), QString(), QVariant()},
        {"date-time at midnight on _SD", dateTime("ProcedureDateSD", DateColumn::Date), QDate(2005, 3, 14),
         QStringLiteral("2005-03-14")},
        {"date-time with time on _SD keeps it", dateTime("ProcedureDateSD", DateColumn::Date), kSyncTime,
         QStringLiteral("2005-03-14 09:05:07")},
        {"date-time on _DT", dateTime("Stamp_DT", DateColumn::DateTime), kSyncTime,
         QStringLiteral("2005-03-14 09:05:07")},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant bound = bindParameter(QStringLiteral("Cmd"), c.param, c.value);
        if (c.expected.isNull()) {
            // The loop goes on after a null row, so the rows behind it are still checked.
            EXPECT_TRUE(bound.isNull());
            continue;
        }
        EXPECT_FALSE(bound.isNull());
        // Equal text is not enough for numbers, since the text 1 would match the number 1; the
        // type check below settles it.
        EXPECT_EQ(bound.toString(), c.expected.toString());
        if (c.param.type == ParamType::Integer || c.param.type == ParamType::YesNo) {
            EXPECT_EQ(bound.typeId(), QMetaType::LongLong);
        }
    }
}

// Qt binds a null QString as Null, and Null never equals the empty text in a lookup by name.
TEST(BindParameter, AnEmptyTextBindsAsTextNotNull) {
    const QVariant bound =
        bindParameter(QStringLiteral("LookupPatientWFNLN"), {"First_Name_NV", ParamType::Text, 20}, QString());
    // The variant's own isNull would not tell, as a variant holding a null QString is not null in
    // Qt 6. The next line checks just that the text is empty, because a null and an empty QString
    // compare equal.
    EXPECT_FALSE(bound.toString().isNull());
    EXPECT_EQ(bound.toString(), QString());
}

TEST(BindParameter, RefusesValuesTheParameterCannotTakeWithoutEchoingThem) {
    // The expected value stays empty because nothing gets bound. The long texts are one character
    // over their limits, and each value holds zz, so an echo of it in the message can be found.
    const QList<BindCase> cases = {
        {"text over its size", {"Last_Name_NV", ParamType::Text, 30}, QString(31, u'z'), {}},
        {"memo over its size", {"Notes_NV", ParamType::Memo, kMemoSize}, QString(kMemoSize + 1, u'z'), {}},
        {"integer from words", {"Patient_ID", ParamType::Integer}, QStringLiteral("zzz7"), {}},
        {"day from words", day("DOB_SD", DateColumn::Date), QStringLiteral("zzzz"), {}},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            bindParameter(QStringLiteral("InsertPatient"), c.param, c.value);
            // Runs just when no exception came, and lets the remaining rows continue.
            ADD_FAILURE() << "accepted";
        } catch (const BrevoroError& e) {
            EXPECT_TRUE(e.description().contains(c.param.name));
            EXPECT_TRUE(e.description().contains(QStringLiteral("InsertPatient")));
            EXPECT_FALSE(e.description().contains(QStringLiteral("zz")));
        }
    }
}

} // namespace
} // namespace brevoro::conduit
