#pragma once

#include "platform/registry/Registry.h"

#include <QString>

// The database password a settings file may hold (HKEY_CLASSES_ROOT\Brevoro, value `DatabasePassword`),
// for a database on a server. As the PostgreSQL client treats its own password file, a password in a
// file that other users of the PC can read is not used: the programs say why and how to mend it.
namespace brevoro::password {

inline const QString kDatabasePasswordValue = QStringLiteral("DatabasePassword");

// The message that refuses the password of a settings file that other users may read (group or others
// have any access), naming the file and the mend; empty when the file holds no password or keeps it to
// its owner.
QString exposureWarning(const registry::Registry& reg = registry::Registry::instance());

} // namespace brevoro::password
