/*
 * Looks for a system information program in three steps, and the first hit ends the search: a path
 * from the registry, a folder from the registry, then the listed program names.
 */
#include "desktop/core/SystemInfoLauncher.h"

#include "common/Utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brevoro {

// Order matters: findSystemInfoProgram() takes the first name it finds, so hardinfo2 wins over
// hardinfo when both are installed.
const QStringList& systemInfoProgramNames() {
    static const QStringList names{QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                   QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor")};
    return names;
}

QString findSystemInfoProgram() {
    using registry::RootKey;
    QString path;
    if (ReadRegistryValue(RootKey::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                          QStringLiteral("PATH"), path)) {
        path = TrimAtNull(path);
        if (!path.isEmpty())
            return path;
    }
    QString folder;
    if (ReadRegistryValue(RootKey::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                          QStringLiteral("MSINFO"), folder)) {
        // This setting is used as a folder, so the file name is added, and the result counts only
        // if that file exists.
        const QString candidate = QDir(TrimAtNull(folder)).filePath(QStringLiteral("MSINFO32.EXE"));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    for (const QString& name : systemInfoProgramNames()) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace brevoro
