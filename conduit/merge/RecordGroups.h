#pragma once

#include <QtGlobal>

#include <functional>

namespace brevoro::conduit {

class WriteBatch;

// How the records of one handheld database are merged into the WriteBatch's transaction: the machinery
// of savepoints, groups and retries, apart from the merge of a record (SyncPass), which only asks it for
// the next record and to begin, keep or drop it.
//
// - Records are merged in groups that share one savepoint (WriteBatch::beginGroup). When a
//   record of a group fails, the group's writes are undone, what its merges changed outside the database
//   is put back (`Outside`), and its records are merged again, each in a savepoint of its own, down to
//   the failing one; the records after it form groups again.
// - On a server a group's writes are sent without waiting for their answers: a failure of one comes with
//   a later statement of the group, or at its end (groupHolds), and undoes the whole group as above; its
//   records are then merged again alone, each write answered before the next.
// - A record merged alone whose merge lost a deadlock (another PC's transaction and this one waited for
//   each other, and the database ended this one's statement) is undone, the records before it are
//   committed, which frees every row this HotSync held, and it is merged again, up to `Attempts` times;
//   the last failure is final.
class RecordGroups {
public:
    static constexpr int Attempts = 6;

    // What a group's merges change outside the database: saved when a group begins, put back when it is
    // undone.
    struct Outside {
        std::function<void()> save;
        std::function<void()> restore;
    };

    // The records are merged last first, from index `records` - 1 down to 0.
    RecordGroups(WriteBatch& batch, qint32 records, Outside outside);

    // The index of the next record to merge, -1 after the last; opens a group when one begins there.
    qint32 next();
    // Whether the record is merged in a savepoint of its own.
    bool alone() const { return m_alone; }
    // Whether a failure of the record in this attempt is its last word (logged, the record held).
    bool failureIsFinal(int attempt) const { return m_alone && attempt >= Attempts; }

    // Opens the record's own savepoint when it is merged alone.
    void beginRecord();
    // After an attempt: whether the record is merged again because it lost a deadlock; its writes are
    // then undone and what was merged before it committed.
    bool mergeAgain(bool lostDeadlock, int attempt);
    // Whether a record of a group that merged without a failure may be kept: on a server, a write the
    // group sent earlier may have failed since (WriteBatch::groupWritesHold). True for a record merged
    // alone, whose writes were each answered.
    bool groupHolds() const;
    // The record failed inside a group: the group is undone and put back, and next() goes on with its
    // first record, merged alone.
    void undoGroup();
    // Keeps the record's writes, or drops them (a record merged alone).
    void keep();
    void drop();
    // Closes the open group after the last record, keeping its writes.
    void end();

private:
    WriteBatch& m_batch;
    Outside m_outside;
    qint32 m_index;
    // Records from this index down to the failing record of a group are merged alone.
    qint32 m_aloneDownTo;
    qint32 m_groupIndex = 0;
    bool m_alone = true;
};

} // namespace brevoro::conduit
