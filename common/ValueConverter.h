#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The one set of rules by which a caller's value becomes what a column stores, and a stored value
// becomes what a caller reads. Both programs' commands, result sets and column writes go through it.
namespace brevoro::data {

enum class ValueKind {
    Integer,  // a whole number; a text holding a number is read as that number (a decimal is rounded)
    Text,     // at most `size` characters (no limit when size is 0)
    Memo,     // long text, at most `size` characters
    YesNo,    // stored as 0 or 1
    Day,      // a date without its time of day: a date-time given here keeps its date alone
    DateTime, // a date with its time of day
};

// How the column a date meets keeps its value, so that the bound text compares equal to what is
// stored: `_SD` columns hold "YYYY-MM-DD", `_DT` columns "YYYY-MM-DD HH:MM:SS".
enum class DateForm { Date, DateTime };

constexpr int kMemoSize = 65535; // the most characters a long text (memo) takes

struct ValueSpec {
    QString name; // the parameter's or the column's name, for the refusal
    ValueKind type = ValueKind::Text;
    int size = 0;                     // Text and Memo: the most characters; 0 for no limit
    DateForm column = DateForm::Date; // Day and DateTime only: how the column it meets keeps a date
};

// The value as a statement binds it: a whole number (qint64), a text, 0/1, or a date in the stored text
// form of the column it meets. An invalid or null value binds as Null; so does an empty text given for a
// number or a date. An empty or null text given for a text binds as the empty text: Null never equals
// anything in a lookup.
//
// Throws BrevoroError naming `owner` (a command, or a table) and the parameter's or column's name, never the value:
// errnum::kProviderTypeMismatch for a text that is no number (no date) where a number (a date) is
// asked for, errnum::kDataOverflow for a text longer than the size.
QVariant toStored(const QString& owner, const ValueSpec& spec, const QVariant& value);

// The values of a command, in the order of its specs, each by toStored. Throws BrevoroError
// errnum::kMissingParameterValue naming `owner` when the number of values is not the number of specs.
QVariantList toStoredAll(const QString& owner, const QList<ValueSpec>& specs, const QVariantList& values);

// The kind and date form a column's name stands for: `_SD` a day stored as a date, `_DT` a date-time,
// `_BT` yes/no, `_ID`/`_IN` a whole number, anything else text.
ValueSpec specOfColumn(const QString& column, int size = 0);

// A stored value as callers read it, typed by its column's name: `_SD` a QDate, `_DT` a QDateTime,
// `_BT` 0 or 1 (a qint64: true reads as 1), a stored whole number a qint64; texts and Null as stored. A date
// text that does not read as a date is returned as stored.
QVariant typedValue(const QString& column, const QVariant& stored);

} // namespace brevoro::data
