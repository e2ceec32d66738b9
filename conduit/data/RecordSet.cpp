#include "conduit/data/RecordSet.h"

#include "common/Error.h"

namespace brevoro::conduit {

namespace {
// A result set used in a way its state does not allow: the numbers callers' handlers know.
constexpr qint32 kClosedObject = 3704;
constexpr qint32 kNoCurrentRecord = 3021;
constexpr qint32 kItemNotFound = 3265;
} // namespace

RecordSet::RecordSet(QString name) : m_name(std::move(name)) {}

void RecordSet::open(QStringList fields, QList<QVariantList> rows) {
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    m_current = 0;
    m_open = true;
}

void RecordSet::close() {
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_current = 0;
}

void RecordSet::requireOpen() const {
    if (!m_open)
        throw BrevoroError(kClosedObject,
                           QStringLiteral("Operation is not allowed when the object is closed."), m_name);
}

bool RecordSet::eof() const {
    requireOpen();
    return m_current >= m_rows.size();
}

void RecordSet::moveFirst() {
    requireOpen();
    m_current = 0;
}

void RecordSet::moveNext() {
    requireOpen();
    if (m_current >= m_rows.size())
        throw BrevoroError(
            kNoCurrentRecord,
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                           "Requested operation requires a current record."),
            m_name);
    ++m_current;
}

int RecordSet::recordCount() const {
    requireOpen();
    return int(m_rows.size());
}

QVariant RecordSet::field(const QString& column) const {
    requireOpen();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_fields.size() && index < 0; ++i)
        if (m_fields[i].compare(column, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        throw BrevoroError(
            kItemNotFound,
            QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                           "name or ordinal."),
            m_name);
    if (m_current >= m_rows.size())
        throw BrevoroError(
            kNoCurrentRecord,
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                           "Requested operation requires a current record."),
            m_name);
    return m_rows[m_current].value(index);
}

} // namespace brevoro::conduit
