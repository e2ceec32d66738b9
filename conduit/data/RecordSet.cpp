#include "conduit/data/RecordSet.h"
#include "common/ErrorTexts.h"

#include "common/Error.h"

namespace brevoro::conduit {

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
        throw errtext::objectClosed(m_name);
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
        throw errtext::noCurrentRecord(m_name);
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
        throw errtext::itemNotFound(m_name);
    if (m_current >= m_rows.size())
        throw errtext::noCurrentRecord(m_name);
    return m_rows[m_current].value(index);
}

} // namespace brevoro::conduit
