#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QStringList>

// Why a setting the programs need cannot be used, in words that name the settings file, the section and
// the value, so that a failure's first words say what to mend. Empty when the setting is there.
namespace brevoro::setting {

// The settings file itself: missing, or unreadable (the file, the line and the reason).
QString fileCause(const registry::Registry& reg = registry::Registry::instance());

// A text value that is missing (no section, no value: a misspelt name reads the same), empty, or, when
// `allowed` names the texts it may hold, none of them (letter case counts).
QString valueCause(registry::RootKey root, const QString& subKey, const QString& valueName,
                   const QStringList& allowed = {},
                   const registry::Registry& reg = registry::Registry::instance());

} // namespace brevoro::setting
