#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QStringList>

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
    // The files directly in a folder (not in its sub-folders), by name, with their full paths.
    static QStringList filesIn(const QString& folder);

private:
    QString m_installFolder;
};

} // namespace brevoro::deploy
