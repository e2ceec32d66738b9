#include "conduit/merge/WriteBatch.h"

#include "common/Database.h"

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

WriteBatch::WriteBatch(DbConnection& connection, const QString& step)
    : m_connection(connection), m_step(step), m_limits(defaultLimits()) {}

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
    QElapsedTimer& pause = sinceLastPause();
    if (!pause.isValid() || pause.elapsed() >= m_limits.pauseEveryMilliseconds) {
        if (pause.isValid())
            QThread::msleep(m_limits.pauseMilliseconds);
        pause.start();
    }
    m_connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
    m_records = 0;
    m_started.start();
}

void WriteBatch::beginRecord() {
    if (!m_open)
        begin();
    m_connection.exec(QStringLiteral("SAVEPOINT handheld_record"));
    m_inRecord = true;
}

void WriteBatch::keepRecord() {
    if (m_inRecord) {
        m_inRecord = false;
        m_connection.exec(QStringLiteral("RELEASE handheld_record"));
    }
    ++m_records;
    commitWhenFull();
}

void WriteBatch::dropRecord() {
    if (m_inRecord) {
        m_inRecord = false;
        m_connection.exec(QStringLiteral("ROLLBACK TO handheld_record"));
        m_connection.exec(QStringLiteral("RELEASE handheld_record"));
    }
    ++m_records;
    commitWhenFull();
}

void WriteBatch::commitWhenFull() {
    if (m_open && (m_records >= m_limits.records || m_started.elapsed() >= m_limits.milliseconds))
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
    if (!m_open)
        return;
    try {
        m_connection.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        rollback();
        throw;
    }
    m_open = false;
    m_inRecord = false;
}

void WriteBatch::rollback() {
    if (!m_open)
        return;
    m_open = false;
    m_inRecord = false;
    m_connection.exec(QStringLiteral("ROLLBACK"));
}

} // namespace brevoro::conduit
