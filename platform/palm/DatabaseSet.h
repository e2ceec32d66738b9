#pragma once

#include "platform/palm/PdbFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Several record databases of one handheld replaced as one set: after a crash at any point the handheld
// holds the old set or the new one, never a mix (but where its user typed on both halves of a set a
// crash stopped between its renames, see 6), and the caller's own record of which set is in place
// (a row committed in its database, say) agrees with it.
//
// The steps:
// 1. each new database is written beside the one in use (<file>.next), every write checked and
//    flushed to the disk; nothing in use has changed yet;
// 2. a note naming the set's token and its databases is written beside them, with a fingerprint of
//    each file the set replaces and of each file that replaces it;
// 3. `commit` runs: the caller records, in its own store, that the set with this token is the
//    handheld's now. When it throws, the new files and the note are removed and the error goes on: the
//    old set stays. But when the store cannot tell whether it took the set (the answer to its commit was
//    lost), they stay too, and recover() asks the store again at the next start;
// 4. each new file is renamed over its database, the file it replaces kept beside it (<file>.prev);
//    once all are renamed the old copies are removed, then the note.
// A crash leaves the note behind; recover(), run before anything reads the databases again, judges the
// set as a whole, every database against the note: one not yet renamed against the file the set
// replaces, one renamed against the new file. A set not committed goes (step 6). A committed set whose
// databases not yet renamed are unchanged is finished (what was typed since on a renamed one was typed
// on the new set and stays). A committed set with a database not yet renamed typed on since (the
// handheld's user went on typing, another handheld took its place) is not put over it; it is dropped:
// 5. `dropSet` runs first: it hears what the set held and what the handheld keeps, and commits in its own
//    store that the set is dropped, its token no longer committed; only then
// 6. each new file not yet renamed is removed, each renamed database unchanged since goes back to its old
//    copy, and the note is removed. A renamed database typed on since stays (its old copy goes): what was
//    typed on it is kept, beside the old files of the others; that alone leaves a mix, each file of it
//    carrying its own set's identity, which the caller's next read merges file by file against what that
//    set held before it writes a whole new set.
// A crash during 5 finds the set as before; one after it finds the token no longer committed and ends 6.
//
// Databases open in this process must be released before a replacement: their in-memory copies would
// still show the old set.
namespace brevoro::palm::databaseset {

struct Member {
    QString name; // the database's name on the handheld ("Patients")
    PdbFile contents;
};

// PalmError WriteFailed when a new file or the note cannot be written (the old set stays, nothing of
// the new one is left) or when a rename after the commit fails (the note stays and recover() finishes
// the replacement at the next start); whatever `commit` throws.
//
// A new file or the note that the clean-up after such a failure cannot remove stays for the next
// recover(); `leftBehind` hears of each at once, with the file and the cause, before the error goes on.
//
// `outcomeUnknown`, asked when `commit` throws: whether the store may have taken the set all the same.
// The note and the new files then stay for recover(), and the error goes on.
using LeftBehind = std::function<void(const QString& problem)>;
void replace(const QString& deviceDir, const QList<Member>& members, const QString& token,
             const std::function<void()>& commit, const LeftBehind& leftBehind = {},
             const std::function<bool()>& outcomeUnknown = {});

struct Recovery {
    enum Kind {
        Nothing,   // no replacement was under way
        Completed, // its token was committed: the new set was put in place
        Undone,    // its token was never committed: the old set stays, the new files are gone
        Superseded // committed, but the files in use changed since: they stay, the new files are gone
    };
    Kind kind = Nothing;
    QString token;
    QStringList names;
    QList<Member> dropped; // Superseded: the new files that were not put in place, or are taken back
    QList<Member> inUse;   // Superseded: the databases as the handheld keeps them
    QStringList replaced;  // the databases whose new file was in place when the recovery found the set
    QStringList putBack;   // Undone, Superseded: the databases already renamed that went back to their old copy
};
// `dropSet` runs for a Superseded set only (step 5), before any file of it is removed; what it throws
// goes on, and the set stays as it was for the next try. PalmError WriteFailed/ReadFailed when the files
// cannot be put in place or removed; the note then stays for the next try.
Recovery recover(const QString& deviceDir, const std::function<bool(const QString& token)>& committed,
                 const std::function<void(const Recovery& recovery)>& dropSet);

// A test seam: called after each step with its name ("Patients written", "note written", "committed",
// "Patients kept", "Patients in place", "Patients old copy removed", "note removed", "done"; in a
// recovery also "set dropped", "Patients new file removed", "Patients put back"). A test ends the
// process there, as a crash would.
using StepObserver = std::function<void(const QString& step)>;
void setStepObserver(StepObserver observer);

} // namespace brevoro::palm::databaseset
