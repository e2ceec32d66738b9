#include "install_tool/InstallFolder.h"

#include "common/Utilities.h"

#include <QDir>
#include <QFileInfo>

namespace brevoro::deploy {

namespace {
const QString kApplicationFolderName = QStringLiteral("All");
}

QString installFolderFromRegistry(const registry::Registry& reg) {
    for (const QString& keyName : {QStringLiteral("Brevoro"), QStringLiteral("Veslano")}) {
        registry::RegistryKey key;
        if (reg.openKey(registry::RootKey::ClassesRoot, keyName, registry::kKeyRead, key) !=
            registry::kErrorSuccess)
            continue;
        QVariant value;
        const long result = QueryValueEx(key, QStringLiteral("InstallDir"), value, reg);
        reg.closeKey(key);
        if (result != registry::kErrorSuccess)
            return {};
        return TrimAtNull(value.toString());
    }
    return {};
}

SpecialtyFolders::SpecialtyFolders(QString installFolder) : m_installFolder(std::move(installFolder)) {}

QString SpecialtyFolders::root() const {
    return QDir(m_installFolder).filePath(QStringLiteral("Palm/Specialties"));
}

bool SpecialtyFolders::exists() const {
    return !m_installFolder.isEmpty() && QFileInfo(root()).isDir();
}

QStringList SpecialtyFolders::specialtyNames() const {
    if (!exists())
        return {};
    QStringList names = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(kApplicationFolderName);
    return names;
}

QString SpecialtyFolders::applicationFolder() const {
    return QDir(root()).filePath(kApplicationFolderName);
}

QString SpecialtyFolders::specialtyFolder(const QString& specialty) const {
    // Only a name the Specialties folder lists: a typed "../x" or "a/b" names no specialty.
    if (specialty.isEmpty() || specialty == kApplicationFolderName || !specialtyNames().contains(specialty))
        return {};
    return QDir(root()).filePath(specialty);
}

QStringList SpecialtyFolders::filesIn(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

} // namespace brevoro::deploy
