/*
 * Runs an install as one straight pass: check the choices, find the user and the folders, collect
 * the file paths, make the queue folder, then queue file by file. Each failure returns at once
 * with its own message and endProgram still false. The order must stay, because the messages
 * before the queueing loop say that nothing was queued.
 */
#include "install_tool/InstallRequest.h"

#include "common/Error.h"
#include "install_tool/InstallFolder.h"
#include "install_tool/InstallMode.h"
#include "platform/palm/FileIo.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace brevoro::deploy {

namespace {

// The HotSync user whose name equals the typed one exactly, letter case included. Users are told apart
// by name: two names may give one id.
std::optional<palm::HotSyncUser> userNamed(const palm::UserManager& users, const QString& name) {
    for (const palm::HotSyncUser& user : users.users())
        if (user.name == name)
            return user;
    return std::nullopt;
}

// Shows bare names without their folders, so a path ending in "All/a.prc" appears as "a.prc".
QString queuedList(const QStringList& files) {
    if (files.isEmpty())
        return QStringLiteral("No file was queued.");
    QStringList names;
    for (const QString& path : files)
        names.append(QFileInfo(path).fileName());
    return QStringLiteral("Queued before the failure: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(".");
}

} // namespace

QStringList hotSyncUserNames(const QString& palmRoot) {
    return palm::UserManager(palmRoot).userNames();
}

InstallOutcome runInstall(const InstallRequest& request) {
    InstallOutcome outcome;
    if (request.userName.isEmpty()) {
        outcome.message = QStringLiteral("Palm user name was not selected.");
        return outcome;
    }
    const bool withSpecialty = request.mode == kModeAppAndSpecialty;
    // Outside mode 0 the specialty text is dropped, so a leftover choice in the box neither blocks
    // the install nor adds a folder.
    const QString specialty = withSpecialty ? request.specialty : QString();
    if (withSpecialty && specialty.isEmpty()) {
        outcome.message = QStringLiteral("Palm specialty was not selected.");
        return outcome;
    }

    const palm::UserManager users(request.palmRoot);
    const std::optional<palm::HotSyncUser> user = userNamed(users, request.userName);
    if (!user) {
        outcome.message =
            QStringLiteral("No HotSync user is named \"%1\" on this computer. Nothing was queued.")
                .arg(request.userName);
        return outcome;
    }

    const SpecialtyFolders folders(request.installFolder);
    if (!folders.exists()) {
        outcome.message =
            QStringLiteral("The folder of the handheld files was not found (%1). Nothing was queued.")
                .arg(QDir::toNativeSeparators(folders.root()));
        return outcome;
    }
    // The Specialties folder can exist without its "All" sub-folder, so this is a separate test
    // with a message that names the missing path.
    if (!QFileInfo(folders.applicationFolder()).isDir()) {
        outcome.message =
            QStringLiteral("The handheld application's folder was not found (%1). Nothing was queued.")
                .arg(QDir::toNativeSeparators(folders.applicationFolder()));
        return outcome;
    }
    // The application folder comes first, so its files are queued ahead of the specialty's.
    QStringList sources = {folders.applicationFolder()};
    if (withSpecialty) {
        const QString specialtyFolder = folders.specialtyFolder(specialty);
        // Empty means that no sub-folder has exactly this name; "All" is refused here too.
        if (specialtyFolder.isEmpty()) {
            outcome.message =
                QStringLiteral("There is no specialty named \"%1\". Nothing was queued.").arg(specialty);
            return outcome;
        }
        sources.append(specialtyFolder);
    }

    // A folder left half read would install half an application or half a specialty.
    QStringList files;
    for (const QString& folder : sources) {
        const FolderFiles read = request.readFolder(folder);
        // A folder that is empty but readable has no failure text and simply adds no files.
        if (!read.failure.isEmpty()) {
            // Both values go into one arg() call, so a "%2" inside a folder name is not taken for
            // a placeholder.
            outcome.message = QStringLiteral("The folder %1 cannot be read (%2). Nothing was queued.")
                                  .arg(QDir::toNativeSeparators(folder), read.failure);
            return outcome;
        }
        files += read.files;
    }
    try {
        // Done before the loop so that a queue folder that cannot be made is reported while
        // nothing is queued yet.
        palm::fileio::makeFolder(user->installDir());
    } catch (const BrevoroError&) {
        outcome.message =
            QStringLiteral("The install queue of %1 cannot be made: the folder %2 cannot be created. "
                           "Nothing was queued.")
                .arg(request.userName, QDir::toNativeSeparators(user->installDir()));
        return outcome;
    }
    for (const QString& file : files) {
        try {
            // Files queued before a failure are not taken back here; the message lists them
            // instead.
            users.addInstallFile(*user, file);
        } catch (const BrevoroError&) {
            outcome.message =
                QStringLiteral("The file %1 could not be queued for %2.\r\n\r\n%3")
                    .arg(QDir::toNativeSeparators(file), request.userName, queuedList(outcome.queuedFiles));
            return outcome;
        }
        // Appended only after addInstallFile has returned, so the file that failed is not in the
        // list.
        outcome.queuedFiles.append(file);
    }

    outcome.message =
        withSpecialty
            ? QStringLiteral("The specialty ") + specialty +
                  QStringLiteral(" will be installed to the PalmOS device with user name of ") +
                  request.userName + QStringLiteral(".")
            : QStringLiteral("The Palm app will be installed to the PalmOS device with user name of ") +
                  request.userName + QStringLiteral(".");
    // The only place that sets this, reached once the loop has gone through all files without an
    // error.
    outcome.endProgram = true;
    return outcome;
}

} // namespace brevoro::deploy
