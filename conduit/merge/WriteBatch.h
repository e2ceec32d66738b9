#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace brevoro::conduit {

class DE1;

// Groups the database writes of a HotSync's merges. Each handheld record's writes run inside a
// savepoint (a group's, or one of its own), so a record whose merge fails leaves nothing half-merged
// behind; the records share one transaction that is committed after a thousand records or a few tens of
// milliseconds, so the pass does not pay a commit per statement and the desktop program never waits long
// for the database.
//
// The transaction opens as a HotSync's batch (common/WriteDiscipline.h): it takes the lock at once (on a
// file the write lock, waiting up to the connection's busy timeout while the desktop program writes,
// instead of failing with "database is locked" when a read turns into a write).
//
// A HotSync that starts its next transaction the moment it commits the last would keep a waiting writer
// out for the whole HotSync. So now and then the batch leaves the database free for a little longer than
// the waiting writer sleeps between two tries before it starts its next transaction: a few milliseconds
// where our connections try again in short steps, otherwise longer than the engine's longest sleep
// (100 ms).
class WriteBatch {
public:
    struct Limits {
        int records = 1000;
        int milliseconds = 40;
        int pauseEveryMilliseconds = 200;
        int pauseMilliseconds = 5;            // where connections try again in short steps
        int pauseEveryMillisecondsSlow = 500; // where they wait in the engine's own, longer sleeps
        int pauseMillisecondsSlow = 110;
    };
    // The limits a new batch takes; tests shrink them to commit after every record.
    static Limits& defaultLimits();

    // Called after every commit with the step that committed ("patients", "visits", ...). Tests stop a
    // HotSync there, as a crash would.
    using CommitObserver = std::function<void(const QString& step)>;
    static void setCommitObserver(CommitObserver observer);

    explicit WriteBatch(DE1& de, const QString& step = QString());
    // Rolls back what is not committed.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // The step named to the commit observer from now on.
    void setStep(const QString& step) { m_step = step; }

    // Opens the transaction when none is open.
    void begin();
    // Opens a record's savepoint (and the transaction when none is open).
    void beginRecord();
    // Keeps the record's writes; commits the transaction when it is full.
    void keepRecord();
    // Undoes every write since beginRecord(); commits the transaction when it is full.
    void dropRecord();

    // Records are merged in groups that share one savepoint, and only a group with a failing record is
    // undone and merged again record by record (RecordGroups). On a file a savepoint per record is the
    // dearest part of a record's merge: the engine copies every page the record touches aside first. On
    // a server, a group's writes travel to the server together (DE1::setSendsWrites), so a record costs
    // a trip only where its merge reads; a record that fails, or loses a deadlock, is merged again alone.
    // Opens a group's savepoint (and the transaction when none is open).
    void beginGroup();
    // Whether a group is open: a commit ends it.
    bool inGroup() const { return m_inGroup; }
    // Before a record of the open group is kept: whether every write the group sent so far held. Asked
    // of every record; it waits for the server only where the group ends with this record (`last`, or
    // the transaction is full), so that no commit takes a failed write for a kept one.
    bool groupWritesHold(bool last);
    // Keeps a record of the open group; commits the transaction, and so the group, when it is full.
    void keepGroupedRecord();
    // Undoes every write of the open group and closes it.
    void dropGroup();
    // Closes the open group, keeping its writes in the transaction.
    void endGroup();

    // Commits the open transaction, if any, and tells the commit observer. Errors are the database's
    // BrevoroError; the transaction is then rolled back.
    void commit();
    // The same, leaving the commit observer to notifyCommitted(): for a caller that undoes other work
    // when the commit fails, and must not take what follows a commit for its failure.
    void commitQuietly();
    void notifyCommitted() const;
    // Called after each commit of this batch: what was written before it is kept.
    void setOnCommitted(std::function<void()> kept) { m_onCommitted = std::move(kept); }
    // Undoes what is not committed.
    void rollback();
    bool inTransaction() const { return m_open; }

private:
    void commitWhenFull();
    // Whether the transaction is full, or will be with `moreRecords` kept.
    bool isFull(int moreRecords = 0) const;
    // Whether the open group sends its writes without waiting: on a server.
    bool sendsWrites() const;
    void sendWrites(bool on);
    void run(const QString& sql);
    void undoTo(const QString& savepoint);

    DE1& m_de;
    QString m_step;
    Limits m_limits;
    bool m_open = false;
    bool m_inRecord = false;
    bool m_inGroup = false;
    bool m_commitAfterRecord = false; // decided by groupWritesHold for the record being kept
    int m_records = 0;
    int m_groupRecords = 0;
    QElapsedTimer m_started;
    std::function<void()> m_onCommitted;
};

} // namespace brevoro::conduit
