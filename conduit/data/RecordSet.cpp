/*
 * Passes each call on to one shared ResultSet, so a move or close through one copy shows in all of
 * them.
 */
#include "conduit/data/RecordSet.h"

#include "common/ResultSet.h"

namespace brevoro::conduit {

RecordSet::RecordSet(QString name) : m_set(std::make_shared<ResultSet>(std::move(name))) {
    m_set->setStrictReads(true);
}

QString RecordSet::name() const {
    return m_set->name();
}

bool RecordSet::isOpen() const {
    return m_set->isOpen();
}

void RecordSet::open(QStringList fields, QList<QVariantList> rows) {
    // Replaces whatever rows the set held, for every copy.
    m_set->load(fields, std::move(rows));
}

void RecordSet::close() {
    m_set->close();
}

bool RecordSet::eof() const {
    return m_set->eof();
}

void RecordSet::moveFirst() {
    m_set->moveFirst();
}

void RecordSet::moveNext() {
    m_set->moveNext();
}

int RecordSet::recordCount() const {
    return m_set->recordCount();
}

const QStringList& RecordSet::fields() const {
    // A closed set holds no fields.
    static const QStringList none;
    // The caller gets a reference, so the empty list is static and outlives the call; the other
    // belongs to the shared set.
    return m_set->isOpen() ? m_set->fields() : none;
}

QVariant RecordSet::field(const QString& column) const {
    return m_set->field(column);
}

} // namespace brevoro::conduit
