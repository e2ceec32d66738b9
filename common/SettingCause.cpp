/*
 * Finds the first reason a setting cannot be used, going from the outside in: the file, the
 * section, the value, its text, then the permitted texts. Each step relies on the ones before it
 * having passed, and the first failure supplies the sentence. Empty text means that none was
 * found.
 */
#include "common/SettingCause.h"

#include "common/Utilities.h"

#include <QFileInfo>

namespace brevoro::setting {

QString fileCause(const registry::Registry& reg) {
    const QString file = QFileInfo(reg.path()).absoluteFilePath();
    if (!QFileInfo::exists(reg.path()))
        return QStringLiteral("The settings file '%1' does not exist.").arg(file);
    return reg.settingsFileProblem();
}

QString valueCause(registry::RootKey root, const QString& subKey, const QString& valueName,
                   const QStringList& allowed, const registry::Registry& reg) {
    // A missing or unreadable file would otherwise be reported as a missing section.
    if (const QString cause = fileCause(reg); !cause.isEmpty())
        return cause;
    const QString file = QFileInfo(reg.path()).absoluteFilePath();
    const QString section = registry::rootKeyName(root) + u'\\' + subKey;
    registry::RegistryKey key;
    registry::ValueType type{};
    quint32 size = 0;
    if (reg.openKey(root, subKey, registry::kKeyRead, key) != registry::kErrorSuccess)
        return QStringLiteral("The settings file '%1' has no section [%2] (with the value \"%3\").")
            .arg(file, section, valueName);
    const long found = reg.queryValueInfo(key, valueName, type, size);
    // Closed before the result is looked at, so that no return below leaves the key open.
    reg.closeKey(key);
    if (found != registry::kErrorSuccess)
        return QStringLiteral("The settings file '%1' has no value \"%2\" in the section [%3].")
            .arg(file, valueName, section);
    const QString text = readRegistryText(root, subKey, valueName, reg);
    if (text.isEmpty())
        return QStringLiteral("The settings file '%1' holds no text in the value \"%2\" of the section [%3].")
            .arg(file, valueName, section);
    // With "Yes" and "No" allowed, "yes" is refused and the sentence ends: must be "Yes" or "No".
    // The texts are filled in together, so a %1 inside the value is not replaced.
    if (!allowed.isEmpty() && !allowed.contains(text))
        return QStringLiteral("The settings file '%1' holds \"%2\" in the value \"%3\" of the section [%4], "
                              "which must be \"%5\".")
            .arg(file, text, valueName, section, allowed.join(QStringLiteral("\" or \"")));
    return {};
}

} // namespace brevoro::setting
