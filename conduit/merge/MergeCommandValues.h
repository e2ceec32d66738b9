#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace brevoro::conduit {

// The values of a named DE1 command in the order of its parameters, taken by parameter name (without
// regard to case) from `byName`. The insert and update variants of one table list the same columns in
// different orders; naming each value once keeps every variant's order right. Throws BrevoroError when
// the command is unknown or a parameter has no value.
QVariantList commandValues(const QString& commandName, const QHash<QString, QVariant>& byName);

} // namespace brevoro::conduit
