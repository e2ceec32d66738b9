#pragma once

#include "install_tool/InstallFolder.h"
#include "platform/palm/UserManager.h"

#include <QString>
#include <QStringList>

namespace brevoro::deploy {

// What Install does with the window's choices, without the window: checks them, queues the files of
// the application folder (and of the specialty in mode 0) for the chosen HotSync user, and says what
// the user is told and whether the tool then ends. Every folder is read, and the user's queue made,
// before the first file is queued: a folder that cannot be read, or a queue that cannot be made, is
// named and nothing is queued.
struct InstallOutcome {
    QString message;         // shown in an OK box titled "brevoro_deploy"
    bool endProgram = false; // true only when everything asked for was queued
    QStringList queuedFiles; // full paths of the files that reached the install queue
};

struct InstallRequest {
    qint16 mode = 0;
    QString userName;  // the user-name box's text
    QString specialty; // the specialty box's text (read in mode 0 only)
    QString installFolder;
    QString palmRoot = palm::palmRoot();
    FolderReader readFolder = readFilesIn;
};

// The HotSync users' names, as the user-name list shows them and Install finds them.
QStringList hotSyncUserNames(const QString& palmRoot);

InstallOutcome runInstall(const InstallRequest& request);

} // namespace brevoro::deploy
