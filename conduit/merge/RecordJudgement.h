#pragma once

namespace brevoro::conduit {

// What a handheld record is, decided in one place from what the HotSync knows of it. Every merge asks
// here before it touches a row; a reader can check the table in RecordJudgement.cpp row by row.
//
// A record's base is what the handheld held of it as the HotSync last merged it (origin::Origin::base):
// the record's bytes in the handheld's own form. A record equal to its base has not been changed on the
// handheld since, whatever its dirty mark says (a HotSync that stopped before the handheld learnt its
// rows leaves it dirty): nothing of it is merged, and the desktop's values and deletions stand, as they do
// after a HotSync that ran to its end.
struct RecordFacts {
    bool originKnown = false; // an earlier HotSync merged the record into a row (origin::rowOf)
    bool sentBack = false;    // a committed set gave the handheld that row's identifier since
    bool baseKnown = false;   // what the handheld held of it when last merged is known
    bool equalToBase = false; // it holds exactly that now
    bool keyChanged = false;  // a field the record is known by differs from its last merge
    bool identified = false;  // its database carries a set's identity (records are known by id alone)
    bool rowExists = false;   // the row it was merged into is still in the database
    bool restored = false;    // its database was restored from a backup since the last set was in place
};

enum class RecordIs {
    New,              // not known: the ordinary lookups and inserts (a new row, or one matched by content)
    Unchanged,        // the same row; nothing of the record is merged, the desktop's values stand
    Changed,          // the same row, merged under the conflict rules; a changed key updates that row
    OlderThanRow,     // the same row, brought back by a restored backup: the row wins but for what was
                      // typed after the restore, the fields that differ from what the backup itself held
                      // (firstgiven::typedSince)
    DeletedOnDesktop, // the desktop deleted its row since: the record leaves the handheld, nothing written
    AddedAgain        // the desktop deleted its row, and the handheld changed it since: a new row
};

RecordIs judgeRecord(const RecordFacts& facts);

} // namespace brevoro::conduit
