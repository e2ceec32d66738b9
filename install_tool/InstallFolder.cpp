/*
 * Finds the installation folder through the registry and works out the handheld folders below it.
 * SpecialtyFolders keeps only the folder it was given and asks the file system again on each call,
 * so folders added or removed meanwhile are seen. readFilesIn is independent of both and lists one
 * folder's files or says why it could not.
 */
#include "install_tool/InstallFolder.h"

#include "common/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <dirent.h>

namespace brevoro::deploy {

namespace {
const QString kApplicationFolderName = QStringLiteral("All");
}

QString installFolderFromRegistry(const registry::Registry& reg) {
    // The first key that opens decides. If Brevoro opens but has no readable InstallDir, the
    // result is empty and Veslano is not tried.
    for (const QString& keyName : {QStringLiteral("Brevoro"), QStringLiteral("Veslano")}) {
        registry::RegistryKey key;
        if (reg.openKey(registry::RootKey::ClassesRoot, keyName, registry::kKeyRead, key) !=
            registry::kErrorSuccess)
            continue;
        QVariant value;
        const long result = QueryValueEx(key, QStringLiteral("InstallDir"), value, reg);
        // Closed before the result is tested, so both returns below leave no key open.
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
    // Without the empty test, root() would be the relative path "Palm/Specialties" and could match
    // a folder under the current directory.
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

FolderFiles readFilesIn(const QString& folder) {
    // QDir lists a folder it cannot read as an empty one; the directory stream says why it cannot.
    FolderFiles result;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        result.failure = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    QStringList names;
    // readdir returns null both at the end and on an error; only errno tells them apart. It is
    // cleared before each call because the work in the loop may change it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(QLatin1Char('.')))
            names.append(name);
        errno = 0;
    }
    // Saved at once, since closedir can overwrite errno.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        result.failure = QString::fromLocal8Bit(std::strerror(readError));
        return result;
    }
    names.sort();
    const QDir at(folder);
    for (const QString& name : std::as_const(names)) {
        const QString path = at.filePath(name);
        if (QFileInfo(path).isFile())
            result.files.append(path);
    }
    return result;
}

} // namespace brevoro::deploy
