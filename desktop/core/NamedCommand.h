#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace brevoro {

// One named, parameterised statement of a data environment. The SQL is SQLite's; every value is bound.
enum class CommandKind { Table, Text, Shape };
enum class ParamType { Integer, Numeric, Text, Date, DateTime, YesNo };

struct CommandParam {
    QString name;
    ParamType type = ParamType::Text;
    int length = 0; // declared text length, 0 when none
};

struct NamedCommand {
    QString name;
    CommandKind kind = CommandKind::Text;
    // Table: the table's name. Text: the statement. Shape: the name of the child set of visits.
    QString sql;
    QList<CommandParam> params; // in the order of the statement's '?'
    bool returnsRows = false;
    bool updatable = false;
    // The table an updatable set writes its changed, added and deleted rows to (by that table's key).
    QString updateTable = {};
};

// Converts a command's values to what their columns store, by the data layer's one converter
// (common/ValueConverter.h), in the order of its parameters: dates to their ISO text, yes/no to 0/1,
// numbers from their text, empty text for a number or date to Null. A text that is no number (or no
// date) for a number (or date) parameter, a text longer than the parameter's length, or a number of
// values that is not the command's, throws BrevoroError naming the command and the parameter (an
// unnamed "?" parameter by its position, counted from 1), never the value.
QVariantList bindValues(const NamedCommand& command, const QVariantList& values);

} // namespace brevoro
