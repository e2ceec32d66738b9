/*
 * Walks the record indexes downwards; m_index and m_aloneDownTo decide whether a record shares the
 * open group's savepoint or gets its own, and undoing a group rewinds the walk.
 */
#include "conduit/merge/RecordGroups.h"

#include "conduit/merge/WriteBatch.h"

#include <QThread>

namespace brevoro::conduit {

RecordGroups::RecordGroups(WriteBatch& batch, qint32 records, Outside outside)
    : m_batch(batch), m_outside(std::move(outside)), m_index(records),
      m_aloneDownTo(records) {}

qint32 RecordGroups::next() {
    if (--m_index < 0)
        return -1;
    m_alone = m_index >= m_aloneDownTo;
    // While a group is open, m_groupIndex stays at its first record, where undoGroup() goes back
    // to.
    if (!m_alone && !m_batch.inGroup()) {
        m_groupIndex = m_index;
        m_outside.save();
        m_batch.beginGroup();
    }
    return m_index;
}

void RecordGroups::beginRecord() {
    if (m_alone)
        m_batch.beginRecord();
}

bool RecordGroups::mergeAgain(bool lostDeadlock, int attempt) {
    if (!m_alone || !lostDeadlock || attempt >= Attempts)
        return false;
    // Must precede the commit, which would otherwise keep the failed attempt's writes.
    m_batch.dropRecord();
    m_batch.commit();
    QThread::msleep(ulong(4 << attempt));
    return true;
}

bool RecordGroups::groupHolds() const {
    // Index 0 is the last record, as the walk counts down.
    return m_alone || m_batch.groupWritesHold(m_index == 0);
}

void RecordGroups::undoGroup() {
    m_batch.dropGroup();
    m_outside.restore();
    // A group begun at 9 that fails at 6 is merged again as 9, 8, 7, 6 alone; 5 opens a new group.
    m_aloneDownTo = m_index;
    m_index = m_groupIndex + 1;
}

void RecordGroups::keep() {
    if (m_alone)
        m_batch.keepRecord();
    else
        m_batch.keepGroupedRecord();
}

void RecordGroups::drop() {
    m_batch.dropRecord();
}

void RecordGroups::end() {
    m_batch.endGroup();
}

} // namespace brevoro::conduit
