#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace brevoro::conduit {

// One named, parameterised statement of the conduit's command set. The SQL is SQLite's; every value is
// bound, in the order of the statement's '?' marks.
enum class CommandKind {
    Query, // returns rows into the command's result set
    Action // returns no rows
};

enum class ParamType {
    Integer,  // whole number; a text holding a number is accepted (ActivatePatient passes one)
    Text,     // at most `size` characters (no limit when size is 0)
    Memo,     // long text, at most `size` characters
    YesNo,    // stored as 0 or 1
    Day,      // a date without its time of day: a date-time given here keeps its date alone
    DateTime, // a date with its time of day
};

// How the column that a date parameter meets keeps its value, so that the bound text compares equal to
// what is stored: `_SD` columns hold "YYYY-MM-DD", `_DT` columns "YYYY-MM-DD HH:MM:SS".
enum class DateColumn { Date, DateTime };

struct CommandParam {
    QString name;
    ParamType type = ParamType::Text;
    int size = 0;
    DateColumn column = DateColumn::Date; // Day and DateTime only
};

struct ConduitCommand {
    QString name;
    CommandKind kind = CommandKind::Query;
    QString sql;
    QList<CommandParam> params;
};

constexpr int kMemoSize = 65535;

// The value as the statement binds it: a whole number, a text, 0/1, or a date in the stored text form of
// the column it meets; an invalid or null value binds as Null. Throws BrevoroError when the value cannot
// be a value of the parameter's type (a text that is no number for an Integer, a text that is no date
// for a date) or is longer than the parameter's size. The message names the command and the parameter,
// never the value.
QVariant bindParameter(const QString& commandName, const CommandParam& param, const QVariant& value);

} // namespace brevoro::conduit
