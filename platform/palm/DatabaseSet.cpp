#include "platform/palm/DatabaseSet.h"

#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/RecordAdapter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace brevoro::palm::databaseset {

namespace {

const QString NoteFile = QStringLiteral("set-replacement.note");
const QString NextSuffix = QStringLiteral(".next");

StepObserver& stepObserver() {
    static StepObserver observer;
    return observer;
}

void step(const QString& name) {
    if (stepObserver())
        stepObserver()(name);
}

QString notePath(const QString& deviceDir) {
    return QDir(deviceDir).filePath(NoteFile);
}

QString nextPath(const QString& deviceDir, const QString& name) {
    return databaseFilePath(deviceDir, name) + NextSuffix;
}

// What a database file in use holds, to tell later whether it is still the file a set replaces; empty
// when there is none.
QString fingerprintOf(const QString& path) {
    if (!QFileInfo::exists(path))
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(fileio::readAll(path, QStringLiteral("Palm database file")), QCryptographicHash::Sha256)
            .toHex());
}

// The note: the token on the first line, then one database a line, its name and, after a tab, the
// fingerprint of the file the set replaces.
QByteArray noteText(const QString& deviceDir, const QString& token, const QStringList& names) {
    QStringList lines{token};
    for (const QString& name : names)
        lines << name + QLatin1Char('\t') + fingerprintOf(databaseFilePath(deviceDir, name));
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// Whether a database that the set has still to replace is no longer the file the set was made from: the
// handheld changed since (its user went on typing, or another handheld took its place), and the set would
// put back what it replaced. A note of an earlier build names no fingerprints.
bool changedSince(const QString& deviceDir, const QStringList& noted) {
    for (const QString& line : noted) {
        const QString name = line.section(QLatin1Char('\t'), 0, 0);
        if (line.contains(QLatin1Char('\t')) && QFileInfo::exists(nextPath(deviceDir, name)) &&
            fingerprintOf(databaseFilePath(deviceDir, name)) != line.section(QLatin1Char('\t'), 1))
            return true;
    }
    return false;
}

void removeNewFiles(const QString& deviceDir, const QStringList& names) {
    for (const QString& name : names)
        fileio::removeFile(nextPath(deviceDir, name));
}

// After a failed replacement: removes the note and every new file, each on its own, so that one that
// stays does not keep the others; tells of each that stays.
void cleanUp(const QString& deviceDir, const QStringList& names, const LeftBehind& leftBehind) {
    QStringList paths{notePath(deviceDir)};
    for (const QString& name : names)
        paths << nextPath(deviceDir, name);
    for (const QString& path : paths) {
        try {
            fileio::removeFile(path);
        } catch (const BrevoroError& error) {
            if (leftBehind)
                leftBehind(error.description());
        }
    }
}

void putInPlace(const QString& deviceDir, const QStringList& names) {
    for (const QString& name : names) {
        const QString next = nextPath(deviceDir, name);
        // Already renamed before a crash: the database holds the new file.
        if (QFileInfo::exists(next))
            fileio::moveIntoPlace(next, databaseFilePath(deviceDir, name));
        step(name + QStringLiteral(" in place"));
    }
    fileio::removeFile(notePath(deviceDir));
}

} // namespace

void setStepObserver(StepObserver observer) {
    stepObserver() = std::move(observer);
}

void replace(const QString& deviceDir, const QList<Member>& members, const QString& token,
             const std::function<void()>& commit, const LeftBehind& leftBehind) {
    QStringList names;
    for (const Member& member : members)
        names << member.name;
    try {
        for (const Member& member : members) {
            fileio::writeDurably(nextPath(deviceDir, member.name), member.contents.serialize(),
                                 QStringLiteral("Palm database file"));
            step(member.name + QStringLiteral(" written"));
        }
        fileio::writeAtomically(notePath(deviceDir), noteText(deviceDir, token, names),
                                QStringLiteral("note of the databases being replaced"));
        step(QStringLiteral("note written"));
        commit();
        step(QStringLiteral("committed"));
    } catch (...) {
        // Nothing in use was touched; what is left of the new set goes. A file that cannot be removed
        // is removed by the next recover(), the note being gone or naming an uncommitted token; the
        // caller hears of it now, while its cause is known.
        try {
            cleanUp(deviceDir, names, leftBehind);
        } catch (...) {
            // A report that fails must not hide the error that ended the replacement.
        }
        throw;
    }
    try {
        putInPlace(deviceDir, names);
    } catch (const BrevoroError& error) {
        throw PalmError(errors::WriteFailed,
                        QStringLiteral("The new handheld databases were only partly put in place (%1); the next "
                                       "HotSync finishes it.")
                            .arg(error.description()));
    }
    step(QStringLiteral("done"));
}

Recovery recover(const QString& deviceDir, const std::function<bool(const QString& token)>& committed) {
    Recovery recovery;
    const QString note = notePath(deviceDir);
    if (!QFileInfo::exists(note)) {
        // New files without a note were written before the note: the old set is the handheld's.
        const QStringList strays =
            QDir(deviceDir).entryList({QStringLiteral("*.pdb") + NextSuffix}, QDir::Files | QDir::Hidden);
        for (const QString& stray : strays) {
            fileio::removeFile(QDir(deviceDir).filePath(stray));
            recovery.kind = Recovery::Undone;
            recovery.names << stray.chopped(NextSuffix.size() + 4);
        }
        return recovery;
    }
    const QStringList lines =
        QString::fromUtf8(fileio::readAll(note, QStringLiteral("note of the databases being replaced")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    recovery.token = lines.value(0);
    for (const QString& line : lines.mid(1))
        recovery.names << line.section(QLatin1Char('\t'), 0, 0);
    const bool isCommitted = !recovery.token.isEmpty() && committed(recovery.token);
    if (isCommitted && changedSince(deviceDir, lines.mid(1))) {
        for (const QString& name : recovery.names)
            if (QFileInfo::exists(nextPath(deviceDir, name)))
                recovery.dropped.append({name, PdbFile::load(nextPath(deviceDir, name))});
        removeNewFiles(deviceDir, recovery.names);
        fileio::removeFile(note);
        recovery.kind = Recovery::Superseded;
    } else if (isCommitted) {
        putInPlace(deviceDir, recovery.names);
        recovery.kind = Recovery::Completed;
    } else {
        removeNewFiles(deviceDir, recovery.names);
        fileio::removeFile(note);
        recovery.kind = Recovery::Undone;
    }
    return recovery;
}

} // namespace brevoro::palm::databaseset
