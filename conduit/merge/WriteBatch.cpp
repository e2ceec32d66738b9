#include "conduit/merge/WriteBatch.h"

#include "common/Database.h"
#include "common/WriteDiscipline.h"
#include "conduit/data/DE1.h"

#include <QThread>

namespace brevoro::conduit {

namespace {
WriteBatch::CommitObserver& commitObserver() {
    static WriteBatch::CommitObserver observer;
    return observer;
}
} // namespace

namespace {
// When this thread's HotSync last left the database free for the desktop program.
QElapsedTimer& sinceLastPause() {
    thread_local QElapsedTimer timer;
    return timer;
}
} // namespace

WriteBatch::Limits& WriteBatch::defaultLimits() {
    static Limits limits;
    return limits;
}

void WriteBatch::setCommitObserver(CommitObserver observer) {
    commitObserver() = std::move(observer);
}

WriteBatch::WriteBatch(DE1& de, const QString& step) : m_de(de), m_step(step), m_limits(defaultLimits()) {}

void WriteBatch::run(const QString& sql) {
    m_de.runStatement(sql).finish();
}

WriteBatch::~WriteBatch() {
    try {
        rollback();
    } catch (...) {
        // The connection is gone or broken; the engine drops the transaction with it.
    }
}

void WriteBatch::begin() {
    if (m_open)
        return;
    // A server locks rows, not the database, and hands a waiting writer its row when the batch commits:
    // nobody needs the pause there.
    if (!m_de.dbconnBrevoro().isServer()) {
        const bool shortSteps = m_de.dbconnBrevoro().retriesBusyInShortSteps();
        const int every = shortSteps ? m_limits.pauseEveryMilliseconds : m_limits.pauseEveryMillisecondsSlow;
        const int length = shortSteps ? m_limits.pauseMilliseconds : m_limits.pauseMillisecondsSlow;
        QElapsedTimer& pause = sinceLastPause();
        if (!pause.isValid() || pause.elapsed() >= every) {
            if (pause.isValid())
                QThread::msleep(length);
            pause.start();
        }
    }
    // Two HotSyncs' batches run one after the other, and each finds what the other added: two HotSyncs
    // holding the same new patient would otherwise each look it up, miss it and add it.
    const QStringList opening = writes::opening(m_de.dbconnBrevoro().engine(), writes::Lock::HotSyncBatch);
    run(opening.first());
    m_open = true;
    m_records = 0;
    m_started.start();
    for (qsizetype i = 1; i < opening.size(); ++i)
        run(opening[i]);
}

void WriteBatch::beginRecord() {
    if (!m_open)
        begin();
    run(QStringLiteral("SAVEPOINT handheld_record"));
    m_inRecord = true;
}

void WriteBatch::keepRecord() {
    if (m_inRecord) {
        m_inRecord = false;
        run(QStringLiteral("RELEASE handheld_record"));
    }
    ++m_records;
    commitWhenFull();
}

void WriteBatch::dropRecord() {
    if (m_inRecord) {
        m_inRecord = false;
        undoTo(QStringLiteral("handheld_record"));
    }
    ++m_records;
    commitWhenFull();
}

bool WriteBatch::sendsWrites() const {
    return m_inGroup && m_de.dbconnBrevoro().isServer();
}

void WriteBatch::sendWrites(bool on) {
    m_de.setSendsWrites(on);
}

void WriteBatch::beginGroup() {
    if (!m_open)
        begin();
    run(QStringLiteral("SAVEPOINT handheld_records"));
    m_inGroup = true;
    m_groupRecords = 0;
    sendWrites(m_de.dbconnBrevoro().isServer());
}

bool WriteBatch::groupWritesHold(bool last) {
    // The record about to be kept counts towards the transaction.
    m_commitAfterRecord = isFull(1);
    if (!sendsWrites() || !(last || m_commitAfterRecord))
        return true;
    return m_de.writesHold();
}

void WriteBatch::keepGroupedRecord() {
    ++m_records;
    ++m_groupRecords;
    if (!sendsWrites()) {
        commitWhenFull();
        return;
    }
    // The group's writes were seen to hold just before (groupWritesHold) when it ends here.
    if (m_commitAfterRecord)
        commit();
}

void WriteBatch::dropGroup() {
    sendWrites(false);
    m_de.forgetWrites();
    if (!m_inGroup)
        return;
    m_inGroup = false;
    m_records -= m_groupRecords;
    m_groupRecords = 0;
    undoTo(QStringLiteral("handheld_records"));
}

void WriteBatch::undoTo(const QString& savepoint) {
    // A statement that met a full disk or an I/O error may have made the database end the whole
    // transaction: the savepoint is gone with it. What failed then is that statement, not the undo, and
    // the failure goes on in the statement's own words.
    const ProviderErrors before = m_de.dbconnBrevoro().errors();
    try {
        run(QStringLiteral("ROLLBACK TO ") + savepoint);
    } catch (const BrevoroError&) {
        m_open = false;
        m_inRecord = false;
        m_inGroup = false;
        if (before.isEmpty())
            throw;
        throw BrevoroError(before.last().number,
                           before.last().description +
                               QStringLiteral(" (the database ended the transaction: what was merged since its "
                                              "last commit is not kept)"),
                           QStringLiteral("WriteBatch"));
    }
    run(QStringLiteral("RELEASE ") + savepoint);
}

void WriteBatch::endGroup() {
    sendWrites(false);
    if (!m_inGroup)
        return;
    m_inGroup = false;
    m_groupRecords = 0;
    run(QStringLiteral("RELEASE handheld_records"));
}

bool WriteBatch::isFull(int moreRecords) const {
    return m_open &&
           (m_records + moreRecords >= m_limits.records || m_started.elapsed() >= m_limits.milliseconds);
}

void WriteBatch::commitWhenFull() {
    if (isFull())
        commit();
}

void WriteBatch::commit() {
    if (!m_open)
        return;
    commitQuietly();
    notifyCommitted();
}

void WriteBatch::notifyCommitted() const {
    if (commitObserver())
        commitObserver()(m_step);
}

void WriteBatch::commitQuietly() {
    sendWrites(false);
    if (!m_open)
        return;
    try {
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        // A commit that meets a full disk or an I/O error may end the transaction itself: the rollback
        // then finds none, and its complaint must not take the place of the reason.
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
    m_open = false;
    m_inRecord = false;
    m_inGroup = false;
    if (m_onCommitted)
        m_onCommitted();
}

void WriteBatch::rollback() {
    sendWrites(false);
    m_de.forgetWrites();
    if (!m_open)
        return;
    m_open = false;
    m_inRecord = false;
    m_inGroup = false;
    run(QStringLiteral("ROLLBACK"));
}

} // namespace brevoro::conduit
