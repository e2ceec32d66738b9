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

// The queued file read and parsed; nothing when it is no Palm database, with the cause in `outcome`.
std::optional<Queued> readQueued(const QString& path, Outcome& outcome) {
    if (!isPalmDatabaseName(outcome.fileName)) {
        outcome.cause = QStringLiteral("it is not a Palm database (.pdb) or application (.prc).");
        return std::nullopt;
    }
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

// Places the database on the handheld, then takes the file out of the queue.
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

} // namespace

void setStepObserver(StepObserver observer) {
    stepObserver() = std::move(observer);
}

QList<Outcome> install(const HotSyncUser& user) {
    const QDir queue(user.installDir());
    QList<Outcome> outcomes;
    QList<std::optional<Queued>> read;
    for (const QString& name : queue.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A copy another program is writing into the queue this moment is not queued yet.
        if (fileio::isTemporary(name))
            continue;
        outcomes.append(Outcome{name, {}, false, true, {}});
        read.append(readQueued(queue.filePath(name), outcomes.last()));
    }

    // Two queued files for one database: which one is meant cannot be told, so neither goes.
    QHash<QString, QStringList> filesOfDatabase;
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        if (read[i])
            filesOfDatabase[outcomes[i].database].append(outcomes[i].fileName);
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        if (!read[i])
            continue;
        Outcome& outcome = outcomes[i];
        QStringList others = filesOfDatabase.value(outcome.database);
        others.removeAll(outcome.fileName);
        if (!others.isEmpty()) {
            outcome.cause =
                QStringLiteral("the queue holds another file of the database \"%1\" (%2); remove the "
                               "one that is not meant.")
                    .arg(outcome.database, others.join(QStringLiteral(", ")));
            continue;
        }
        try {
            installOne(user, *read[i], outcome);
        } catch (const BrevoroError& e) {
            outcome.cause = e.description();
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
