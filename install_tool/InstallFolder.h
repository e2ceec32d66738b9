#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace brevoro::deploy {

// The installation folder, as the registry names it: the value InstallDir under
// HKEY_CLASSES_ROOT\Brevoro, else under the older key HKEY_CLASSES_ROOT\Veslano. The keys are opened
// for reading only. Empty when neither key or no value can be read.
QString installFolderFromRegistry(const registry::Registry& reg = registry::Registry::instance());

// The folders below the installation folder that the tool reads.
class SpecialtyFolders {
public:
    explicit SpecialtyFolders(QString installFolder);

    // <install folder>/Palm/Specialties
    QString root() const;
    // True when the Specialties folder exists.
    bool exists() const;
    // The specialties the user can choose: every sub-folder but "All" (compared with its letter
    // case, so "all" is a specialty), by name.
    QStringList specialtyNames() const;
    // The folder of the handheld application.
    QString applicationFolder() const;
    // The folder of a specialty, when the specialty names one (exactly); empty otherwise.
    QString specialtyFolder(const QString& specialty) const;

private:
    QString m_installFolder;
};

// What a folder holds for the tool: the files directly in it (not in its sub-folders, not hidden ones),
// by name, with their full paths; or, when the folder cannot be read, the reason (the files then empty).
struct FolderFiles {
    QStringList files;
    QString failure; // empty when the folder was read
};

// Reads a folder's files from the file system, telling a folder that cannot be read (no permission, not
// a folder) from an empty one.
FolderFiles readFilesIn(const QString& folder);

// How Install reads a folder: the file system, or in tests a stand-in that can put a folder out of reach
// even of a user who may read everything.
using FolderReader = std::function<FolderFiles(const QString& folder)>;

} // namespace brevoro::deploy
