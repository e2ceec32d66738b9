#include "platform/palm/InstallQueue.h"

#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace brevoro::palm::installqueue {

namespace {

StepObserver& stepObserver() {
    static StepObserver observer;
    return observer;
}

void reached(const QString& step) {
    if (stepObserver())
        stepObserver()(step);
}

// The folder inside install/ where the HotSync holds the files it has claimed: a rename within one folder
// of the disk is atomic, and the queue lists files only, never this folder.
const QString ClaimedFolder = QStringLiteral("claimed");

bool isPalmDatabaseName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("pdb") || suffix == QLatin1String("prc");
}

// A queued file read and understood: its bytes go onto the handheld as they are, as Palm OS installs a
// database.
struct Queued {
    QString path;
    QByteArray bytes;
    PdbFile contents;
};

// The claimed file read and parsed; nothing when it is no Palm database, with the cause in `outcome`.
std::optional<Queued> readQueued(const QString& path, Outcome& outcome) {
    try {
        const QByteArray bytes = fileio::readAll(path, QStringLiteral("queued file"));
        Queued queued{path, bytes, PdbFile::parse(bytes, outcome.fileName)};
        outcome.database = queued.contents.name;
        if (outcome.database.isEmpty()) {
            outcome.cause =
                QStringLiteral("the Palm database file \"%1\" names no database.").arg(outcome.fileName);
            return std::nullopt;
        }
        return queued;
    } catch (const BrevoroError& e) {
        outcome.cause = e.description();
        return std::nullopt;
    }
}

// Places the database on the handheld, then removes the claimed file.
void installOne(const HotSyncUser& user, const Queued& queued, Outcome& outcome) {
    const QString device = user.deviceDir();
    const bool resourceDb = queued.contents.isResourceDb();
    fileio::makeFolder(device);
    fileio::writeAtomically(databaseFilePath(device, queued.contents.name, resourceDb), queued.bytes,
                            QStringLiteral("Palm database file"));
    outcome.installed = true;
    reached(outcome.fileName + QStringLiteral(" written"));
    // One name is one database on the handheld, whichever its kind.
    const QString otherKind = databaseFilePath(device, queued.contents.name, !resourceDb);
    if (QFileInfo::exists(otherKind)) {
        fileio::removeFile(otherKind);
        reached(outcome.fileName + QStringLiteral(" other kind removed"));
    }
    fileio::removeFile(queued.path);
    outcome.stillQueued = false;
    reached(outcome.fileName + QStringLiteral(" unqueued"));
}

// Takes the file out of the queue before anything of it is read: a file of the same name queued from here
// on (the install tool copying a newer version) is another file, and stays queued for the next HotSync.
// False, with the cause in `outcome`, when it cannot be claimed; it then stays queued as it was.
bool claim(const QDir& queue, const QDir& claimed, Outcome& outcome) {
    try {
        fileio::makeFolder(claimed.path());
        if (fileio::moveIfFree(queue.filePath(outcome.fileName), claimed.filePath(outcome.fileName))) {
            reached(outcome.fileName + QStringLiteral(" claimed"));
            return true;
        }
        outcome.cause = QStringLiteral("a copy of it that an earlier HotSync took cannot be put back into the "
                                       "install queue from \"%1\".")
                            .arg(claimed.path());
    } catch (const BrevoroError& e) {
        outcome.cause = e.description();
    }
    return false;
}

// A claimed file that does not go onto the handheld goes back into the queue as it was, unless a newer
// copy of the same name was queued meanwhile: that one is meant now, and the older is dropped.
void unclaim(const QDir& queue, const QDir& claimed, const QString& fileName) {
    if (!fileio::moveIfFree(claimed.filePath(fileName), queue.filePath(fileName)))
        fileio::removeFile(claimed.filePath(fileName));
}

// What a HotSync that stopped (a crash, a kill) after claiming left in claimed/: it goes back into the
// queue first, so that it is installed in this HotSync as though it had never left, and a newer copy of
// the same name queued since wins over it.
void returnLeftovers(const QDir& queue, const QDir& claimed) {
    if (!claimed.exists())
        return;
    for (const QString& name : claimed.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        try {
            unclaim(queue, claimed, name);
        } catch (const BrevoroError&) {
            // It stays claimed; the file of its name in the queue says why it does not go (claim()).
        }
    }
}

} // namespace

void setStepObserver(StepObserver observer) {
    stepObserver() = std::move(observer);
}

QList<Outcome> install(const HotSyncUser& user) {
    const QDir queue(user.installDir());
    const QDir claimed(queue.filePath(ClaimedFolder));
    returnLeftovers(queue, claimed);
    QList<Outcome> outcomes;
    QList<std::optional<Queued>> read;
    QList<bool> held; // the file is claimed
    for (const QString& name : queue.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A copy another program is writing into the queue this moment is not queued yet.
        if (fileio::isTemporary(name))
            continue;
        outcomes.append(Outcome{name, {}, false, true, {}});
        Outcome& outcome = outcomes.last();
        if (!isPalmDatabaseName(name)) {
            outcome.cause = QStringLiteral("it is not a Palm database (.pdb) or application (.prc).");
            read.append(std::nullopt);
            held.append(false);
            continue;
        }
        held.append(claim(queue, claimed, outcome));
        read.append(held.last() ? readQueued(claimed.filePath(name), outcome) : std::nullopt);
    }

    // Two queued files for one database: which one is meant cannot be told, so neither goes.
    QHash<QString, QStringList> filesOfDatabase;
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        if (read[i])
            filesOfDatabase[outcomes[i].database].append(outcomes[i].fileName);
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        Outcome& outcome = outcomes[i];
        if (read[i]) {
            QStringList others = filesOfDatabase.value(outcome.database);
            others.removeAll(outcome.fileName);
            if (!others.isEmpty())
                outcome.cause =
                    QStringLiteral("the queue holds another file of the database \"%1\" (%2); remove the "
                                   "one that is not meant.")
                        .arg(outcome.database, others.join(QStringLiteral(", ")));
            else
                try {
                    installOne(user, *read[i], outcome);
                } catch (const BrevoroError& e) {
                    outcome.cause = e.description();
                }
        }
        if (held[i] && !outcome.installed) {
            try {
                unclaim(queue, claimed, outcome.fileName);
            } catch (const BrevoroError& e) {
                // The next HotSync puts it back before it reads the queue.
                outcome.cause += QLatin1Char(' ') + e.description();
            }
        }
    }
    return outcomes;
}

QString logLine(const Outcome& outcome) {
    const QString prefix = QStringLiteral("Install - ") + outcome.fileName;
    if (!outcome.installed)
        return prefix + QStringLiteral(" was not installed and stays in the install queue: ") + outcome.cause;
    const QString placed =
        prefix + QStringLiteral(" installed on the PalmOS device as \"%1\"").arg(outcome.database);
    if (outcome.stillQueued)
        return placed +
               QStringLiteral(", but it stays in the install queue and is installed again at the next "
                              "HotSync: ") +
               outcome.cause;
    return placed + QLatin1Char('.');
}

bool isWarning(const Outcome& outcome) {
    return !outcome.cause.isEmpty();
}

} // namespace brevoro::palm::installqueue
