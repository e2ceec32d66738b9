#pragma once

#include "platform/palm/UserManager.h"

#include <QList>
#include <QString>

#include <functional>

// The install queue worked off, as the sync manager does at the start of a HotSync, before any conduit
// reads the handheld: each Palm database (.pdb) and application (.prc) that the user's install/ folder
// holds goes onto the handheld (device/) under its database's name, replacing the database of that name,
// and then leaves the queue. A file that cannot go (not a Palm database, damaged, a full disk, two queued
// files for one database) stays queued and is reported with its cause; the others go all the same.
//
// The steps for one file, each safe to be cut short by a crash: the file is claimed (renamed into
// install/claimed/) before it is read, so that a file of the same name queued while it is installed (the
// install tool copying a newer version) stays queued for the next HotSync; the database is written beside
// its file in device/ and renamed into place (the old database or the new one, never a part); a database
// of the same name but the other kind (.pdb for .prc) is removed; the claimed file is removed. A file that
// does not go returns to the queue unless a newer one of its name was queued meanwhile. A crash before the
// last step leaves the file claimed: the next HotSync first returns it to the queue (where a newer copy
// queued since wins over it) and installs it again.
namespace brevoro::palm::installqueue {

struct Outcome {
    QString fileName;        // the queued file's name
    QString database;        // the database it holds; empty when it could not be read
    bool installed = false;  // the database is on the handheld now
    bool stillQueued = true; // the file is still in the install queue
    QString cause;           // why it was not installed, or why it stays queued though installed
};

// Installs what `user`'s queue holds, in the order of the files' names. Never throws for a file: each
// file's failure is in its outcome.
QList<Outcome> install(const HotSyncUser& user);

// The HotSync log's line for a file: "Install - <file> installed on the PalmOS device ...", or why not.
QString logLine(const Outcome& outcome);
// A line that reports a failure, as a warning in the log.
bool isWarning(const Outcome& outcome);

// A test seam: called after each step of a file with the step's name ("Brevoro.prc claimed",
// "Brevoro.prc written", "Brevoro.prc other kind removed", "Brevoro.prc unqueued"). A test stops there, as
// a crash would, or queues a file there, as the install tool would.
using StepObserver = std::function<void(const QString& step)>;
void setStepObserver(StepObserver observer);

} // namespace brevoro::palm::installqueue
