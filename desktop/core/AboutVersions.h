#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brevoro {

// The version texts of the about box, worked out without a window.
namespace about {

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
    // "5.00.0005" or "5.0.5"; missing or non-numeric parts read as 0.
    static ProgramVersion parse(const QString& text);
};

// "5.0.5": each number in plain decimal.
QString versionNumbers(const ProgramVersion& version);

// The handheld application's version from its file names, in the order given: from the first "6" of
// each name, that "6" and every digit or "." that follows it, all appended to one text.
QString handheldVersionFromNames(const QStringList& fileNames);

// Files the desktop shell calls "Palm Application": the handheld application's .prc files.
bool isPalmApplication(const QString& fileName);

// Where the installed files lie below the installation folder.
QString conduitFilePath(const QString& installDir);
QString handheldFolderPath(const QString& installDir);

// What the about box reads from the machine; the real one uses the registry and the file system.
struct Installation {
    std::function<QString()> installDir;                         // empty when it cannot be read
    std::function<QString(const QString& path)> conduitVersion;  // empty when the file carries none
    std::function<QStringList(const QString& folder)> fileNames; // in the file system's order
};
Installation installedFiles();

// The texts load puts in the window; nullopt leaves a box with its design text.
struct Texts {
    QString lblVersion;
    std::optional<QString> pcApp;
    std::optional<QString> palmApp;
    std::optional<QString> conduit;
    bool palmLineVisible = true;
};
Texts loadTexts(bool pocketPC, const ProgramVersion& version, const Installation& installation);

// The conduit library's own version, from its exported BrevoroConduitVersion(); empty when the file
// is missing, cannot be loaded or exports none.
QString conduitLibraryVersion(const QString& path);

} // namespace about
} // namespace brevoro
