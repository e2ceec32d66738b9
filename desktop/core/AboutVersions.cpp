/*
 * Works out the about box's version texts from the program's own version and from what is
 * installed. loadTexts drives it: it asks the Installation's functions for the folder, then the
 * conduit's version, then the handheld file names, which it filters and reduces to one text.
 * installedFiles supplies functions that read the registry and the disk; they run only when
 * loadTexts calls them, so a caller can pass others in their place.
 */
#include "desktop/core/AboutVersions.h"

#include "common/Utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace brevoro::about {

ProgramVersion ProgramVersion::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    // toInt gives 0 for text that is not a number, so "5.x" becomes 5, 0, 0; a fourth part is
    // ignored.
    auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    return {part(0), part(1), part(2)};
}

QString versionNumbers(const ProgramVersion& version) {
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
}

QString handheldVersionFromNames(const QStringList& fileNames) {
    QString version;
    for (const QString& name : fileNames) {
        qsizetype pos = name.indexOf(QLatin1Char('6'));
        if (pos < 0)
            continue;
        // Names add up instead of replacing each other: "a6.1b.prc" then "c62d.prc" gives "6.162",
        // and a name without a "6" adds nothing.
        version += name[pos];
        for (++pos; pos < name.size() && (name[pos].isDigit() || name[pos] == QLatin1Char('.')); ++pos)
            version += name[pos];
    }
    return version;
}

bool isPalmApplication(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".prc"), Qt::CaseInsensitive);
}

QString conduitFilePath(const QString& installDir) {
    return QDir(installDir).filePath(QStringLiteral("Palm/Palm Conduit/libbrevoro_conduit.so"));
}

QString handheldFolderPath(const QString& installDir) {
    return QDir(installDir).filePath(QStringLiteral("Palm/Specialties/All"));
}

QString conduitLibraryVersion(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QLibrary library(path);
    using VersionFunction = const char* (*)();
    auto function = reinterpret_cast<VersionFunction>(library.resolve("BrevoroConduitVersion"));
    if (!function)
        return {};
    const char* text = function();
    // The text is copied before the unload, because the pointer may refer to memory that goes away
    // with the library.
    const QString version = text ? QString::fromUtf8(text) : QString();
    library.unload();
    return version;
}

Installation installedFiles() {
    Installation installation;
    installation.installDir = [] {
        return readRegistryText(registry::RootKey::ClassesRoot, QStringLiteral("Brevoro"),
                                QStringLiteral("InstallDir"));
    };
    installation.conduitVersion = conduitLibraryVersion;
    installation.fileNames = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::NoSort);
    };
    return installation;
}

Texts loadTexts(bool pocketPC, const ProgramVersion& version, const Installation& installation) {
    Texts texts;
    texts.lblVersion = QStringLiteral("Version ") + versionNumbers(version);
    // This branch returns before any of the Installation's functions is called.
    if (pocketPC) {
        texts.pcApp = versionNumbers(version);
        texts.palmLineVisible = false;
        texts.conduit = QStringLiteral("QRVNS");
        return texts;
    }
    const QString installDir = installation.installDir();
    // Without a folder only lblVersion is filled; even pcApp stays nullopt, though the version is
    // known.
    if (installDir.isEmpty())
        return texts;
    // Set even when the result is empty, which blanks the box, whereas palmApp below is set only
    // for a non-empty text.
    texts.conduit = installation.conduitVersion(conduitFilePath(installDir));
    texts.pcApp = versionNumbers(version);
    QStringList applications;
    for (const QString& name : installation.fileNames(handheldFolderPath(installDir)))
        if (isPalmApplication(name))
            applications.append(name);
    const QString handheld = handheldVersionFromNames(applications);
    if (!handheld.isEmpty())
        texts.palmApp = handheld;
    return texts;
}

} // namespace brevoro::about
