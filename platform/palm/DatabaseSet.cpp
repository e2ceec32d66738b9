#include "platform/palm/DatabaseSet.h"

#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/RecordAdapter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace brevoro::palm::databaseset {

namespace {

const QString NoteFile = QStringLiteral("set-replacement.note");
const QString NextSuffix = QStringLiteral(".next");
// The file a renamed database held before, kept until the whole set is in place.
const QString PreviousSuffix = QStringLiteral(".prev");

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

QString previousPath(const QString& deviceDir, const QString& name) {
    return databaseFilePath(deviceDir, name) + PreviousSuffix;
}

QString fingerprintOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// What a database file holds, to tell later whether it is still that file; empty when there is none.
QString fingerprintOfFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return {};
    return fingerprintOf(fileio::readAll(path, QStringLiteral("Palm database file")));
}

// The note: the token on the first line, then one database a line: its name, the fingerprint of the file
// the set replaces and that of the file that replaces it, each after a tab.
QByteArray noteText(const QString& deviceDir, const QString& token, const QStringList& names,
                    const QList<QByteArray>& contents) {
    QStringList lines{token};
    for (qsizetype i = 0; i < names.size(); ++i)
        lines << QStringList{names[i], fingerprintOfFile(databaseFilePath(deviceDir, names[i])),
                             fingerprintOf(contents[i])}
                     .join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// A database of the set as the recovery finds it. Its file is judged against the note as a whole set:
// one whose new file is still beside it against the file the set replaces, one already renamed against
// the file that replaced it. A file that is neither was typed on since (or another handheld took its
// place). A note of an earlier build names no fingerprints, or only the first: what it does not name is
// taken for unchanged.
struct Found {
    QString name;
    bool renamed = false; // its new file is in place already
    bool typedOn = false; // its file is not the one the note expects
    bool restore = false; // renamed, unchanged since, and its old copy is there to go back
};

QList<Found> findSet(const QString& deviceDir, const QStringList& notedLines) {
    QList<Found> set;
    for (const QString& line : notedLines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        Found found;
        found.name = fields.value(0);
        found.renamed = !QFileInfo::exists(nextPath(deviceDir, found.name));
        const QString expected = fields.value(found.renamed ? 2 : 1);
        found.typedOn = fields.size() > (found.renamed ? 2 : 1) &&
                        fingerprintOfFile(databaseFilePath(deviceDir, found.name)) != expected;
        found.restore =
            found.renamed && !found.typedOn && QFileInfo::exists(previousPath(deviceDir, found.name));
        set << found;
    }
    return set;
}

// Puts each new file in place, keeping the file it replaces beside it until every database is renamed:
// until then a set found typed on can still go back whole to the files the handheld had. Then the old
// copies go, then the note.
void putInPlace(const QString& deviceDir, const QStringList& names) {
    for (const QString& name : names) {
        const QString next = nextPath(deviceDir, name);
        // Already renamed before a crash: the database holds the new file.
        if (!QFileInfo::exists(next))
            continue;
        const QString database = databaseFilePath(deviceDir, name);
        if (QFileInfo::exists(database)) {
            fileio::keepCopy(database, previousPath(deviceDir, name));
            step(name + QStringLiteral(" kept"));
        }
        fileio::moveIntoPlace(next, database);
        step(name + QStringLiteral(" in place"));
    }
    for (const QString& name : names) {
        fileio::removeFile(previousPath(deviceDir, name));
        step(name + QStringLiteral(" old copy removed"));
    }
    fileio::removeFile(notePath(deviceDir));
    step(QStringLiteral("note removed"));
}

// Leaves the handheld the files it had before the set, as far as they are there: each new file not yet
// in place goes, each renamed database unchanged since goes back to its old copy, and one typed on since
// stays; then the note goes.
void putBack(const QString& deviceDir, const QList<Found>& set) {
    for (const Found& found : set) {
        if (!found.renamed) {
            // An old copy kept just before a rename that a crash prevented goes too.
            fileio::removeFile(previousPath(deviceDir, found.name));
            fileio::removeFile(nextPath(deviceDir, found.name));
            step(found.name + QStringLiteral(" new file removed"));
        } else if (found.restore) {
            fileio::moveIntoPlace(previousPath(deviceDir, found.name),
                                  databaseFilePath(deviceDir, found.name));
            step(found.name + QStringLiteral(" put back"));
        } else {
            fileio::removeFile(previousPath(deviceDir, found.name));
            step(found.name + QStringLiteral(" old copy removed"));
        }
    }
    fileio::removeFile(notePath(deviceDir));
    step(QStringLiteral("note removed"));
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

} // namespace

void setStepObserver(StepObserver observer) {
    stepObserver() = std::move(observer);
}

void replace(const QString& deviceDir, const QList<Member>& members, const QString& token,
             const std::function<void()>& commit, const LeftBehind& leftBehind,
             const std::function<bool()>& outcomeUnknown) {
    QStringList names;
    QList<QByteArray> contents;
    for (const Member& member : members) {
        names << member.name;
        contents << member.contents.serialize();
    }
    bool maybeCommitted = false;
    try {
        for (qsizetype i = 0; i < names.size(); ++i) {
            fileio::writeDurably(nextPath(deviceDir, names[i]), contents[i],
                                 QStringLiteral("Palm database file"));
            step(names[i] + QStringLiteral(" written"));
        }
        fileio::writeAtomically(notePath(deviceDir), noteText(deviceDir, token, names, contents),
                                QStringLiteral("note of the databases being replaced"));
        step(QStringLiteral("note written"));
        try {
            commit();
        } catch (...) {
            maybeCommitted = outcomeUnknown && outcomeUnknown();
            throw;
        }
        step(QStringLiteral("committed"));
    } catch (...) {
        // The set may be the handheld's in the store: only the store can say, at the next start, and
        // recover() asks it then.
        if (maybeCommitted)
            throw;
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
        throw PalmError(
            errors::WriteFailed,
            QStringLiteral("The new handheld databases were only partly put in place (%1); the next "
                           "HotSync finishes it.")
                .arg(error.description()));
    }
    step(QStringLiteral("done"));
}

Recovery recover(const QString& deviceDir, const std::function<bool(const QString& token)>& committed,
                 const std::function<void(const Recovery& recovery)>& dropSet) {
    Recovery recovery;
    const QString note = notePath(deviceDir);
    if (!QFileInfo::exists(note)) {
        // New files without a note were written before the note: the old set is the handheld's. Old
        // copies without one are left from the end of a replacement that finished.
        const QDir device(deviceDir);
        for (const QString& stray :
             device.entryList({QStringLiteral("*.pdb") + PreviousSuffix}, QDir::Files | QDir::Hidden))
            fileio::removeFile(device.filePath(stray));
        for (const QString& stray :
             device.entryList({QStringLiteral("*.pdb") + NextSuffix}, QDir::Files | QDir::Hidden)) {
            fileio::removeFile(device.filePath(stray));
            recovery.kind = Recovery::Undone;
            recovery.names << stray.chopped(NextSuffix.size() + 4);
        }
        return recovery;
    }
    const QStringList lines =
        QString::fromUtf8(fileio::readAll(note, QStringLiteral("note of the databases being replaced")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    recovery.token = lines.value(0);
    const QList<Found> set = findSet(deviceDir, lines.mid(1));
    for (const Found& found : set) {
        recovery.names << found.name;
        if (found.renamed)
            recovery.replaced << found.name;
    }
    const bool isCommitted = !recovery.token.isEmpty() && committed(recovery.token);
    const bool typedOnBeforeItsRename = std::any_of(
        set.begin(), set.end(), [](const Found& found) { return !found.renamed && found.typedOn; });
    if (isCommitted && !typedOnBeforeItsRename) {
        // What was typed since on a database already renamed was typed on the new set: it stays.
        putInPlace(deviceDir, recovery.names);
        recovery.kind = Recovery::Completed;
        return recovery;
    }
    if (isCommitted) {
        // Typed on since: the set goes, and the handheld keeps the files it had. The caller commits that
        // before anything of the set is removed, so that a crash from here on finds the token no longer
        // committed and ends what this began.
        for (const Found& found : set) {
            const QString database = databaseFilePath(deviceDir, found.name);
            if (!found.renamed) {
                recovery.dropped.append({found.name, PdbFile::load(nextPath(deviceDir, found.name))});
                if (QFileInfo::exists(database))
                    recovery.inUse.append({found.name, PdbFile::load(database)});
            } else if (found.restore) {
                recovery.dropped.append({found.name, PdbFile::load(database)});
                recovery.inUse.append({found.name, PdbFile::load(previousPath(deviceDir, found.name))});
            } else if (QFileInfo::exists(database)) {
                recovery.inUse.append({found.name, PdbFile::load(database)});
            }
        }
        recovery.kind = Recovery::Superseded;
        dropSet(recovery);
        step(QStringLiteral("set dropped"));
    } else {
        recovery.kind = Recovery::Undone;
    }
    for (const Found& found : set)
        if (found.restore)
            recovery.putBack << found.name;
    putBack(deviceDir, set);
    return recovery;
}

} // namespace brevoro::palm::databaseset
