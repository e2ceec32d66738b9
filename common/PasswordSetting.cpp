/*
 * Looks at the permission bits of the file behind a registry and, only when they reach beyond the
 * owner, at whether it holds a database password; both together give the refusal message.
 */
#include "common/PasswordSetting.h"

#include <QFileInfo>
#include <QVariant>

namespace brevoro::password {

namespace {

bool holdsPassword(const registry::Registry& reg) {
    registry::RegistryKey key;
    if (reg.openKey(registry::RootKey::ClassesRoot, QStringLiteral("Brevoro"), registry::kKeyRead, key) !=
        registry::kErrorSuccess)
        return false;
    registry::ValueType type{};
    quint32 size = 0;
    // Only the value's type and size are asked for, so the password itself is never fetched, and
    // one of any type counts.
    const bool found = reg.queryValueInfo(key, kDatabasePasswordValue, type, size) == registry::kErrorSuccess;
    reg.closeKey(key);
    return found;
}

} // namespace

QString exposureWarning(const registry::Registry& reg) {
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo file(reg.path());
    // Any single bit is enough: mode 0640 goes on to the registry lookup, 0600 ends here with an
    // empty message.
    if (!file.exists() || !(file.permissions() & others) || !holdsPassword(reg))
        return {};
    return QStringLiteral("The settings file '%1' holds the database password (%2), and other users of this PC "
                          "can read it, so the password is not used. Make the file readable by you alone, "
                          "for example with: chmod 600 '%1'")
        .arg(file.absoluteFilePath(), kDatabasePasswordValue);
}

} // namespace brevoro::password
