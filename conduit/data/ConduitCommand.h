#pragma once

#include "common/ValueConverter.h"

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

// A parameter converts by the data layer's one set of rules (common/ValueConverter.h).
using ParamType = data::ValueKind;
using DateColumn = data::DateForm;
using CommandParam = data::ValueSpec;

struct ConduitCommand {
    QString name;
    CommandKind kind = CommandKind::Query;
    QString sql;
    QList<CommandParam> params;
};

using data::kMemoSize;

// The value as the statement binds it (data::toStored): the message of a refusal names the command and
// the parameter, never the value.
QVariant bindParameter(const QString& commandName, const CommandParam& param, const QVariant& value);

} // namespace brevoro::conduit
