/*
 * Holds two tables in memory as a two-level item model and writes single cells back to the
 * database. A read fills one band per table in key order, then builds four integer vectors that
 * link each visit to its patient and back; lookups by key are binary searches over the bands,
 * lookups by position go through the vectors. An index carries internal id 0 for a patient and the
 * patient's row plus one for a visit, and parent(), data() and value() decode it again. Row
 * positions hold only until the next read, so callers keep ids across a requery.
 */
#include "desktop/core/PatientVisitTree.h"

#include "common/ColumnNames.h"
#include "common/ColumnValues.h"
#include "common/Database.h"
#include "common/ErrorTexts.h"
#include "common/RowReader.h"

#include <QSqlQuery>

namespace brevoro {

namespace {

const QString& kPatientTable = tbl::Patient_T;
const QString& kVisitTable = tbl::Visit_T;

// The first match wins, whatever its case; -1 tells the callers that the name is unknown.
int indexOf(const QStringList& fields, const QString& field) {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The count only sizes the reservation in readBand; the rows themselves come from a later
// statement, so a differing count does not change what is read.
int countOf(DbConnection& connection, const QString& table) {
    QSqlQuery q = connection.exec(QStringLiteral("SELECT count(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace


PatientVisitTree::PatientVisitTree(DbConnection& connection, QString name, QString childName, QObject* parent)
    : QAbstractItemModel(parent), m_connection(connection), m_name(std::move(name)),
      m_childName(std::move(childName)) {}

void PatientVisitTree::setReadColumns(QStringList patientColumns, QStringList visitColumns) {
    m_readPatientColumns = std::move(patientColumns);
    m_readVisitColumns = std::move(visitColumns);
}

bool PatientVisitTree::readsColumn(bool visit, const QString& field) const {
    const QStringList& wanted = visit ? m_readVisitColumns : m_readPatientColumns;
    if (wanted.isEmpty() || indexOf(wanted, field) >= 0)
        return true;
    return field.compare(col::Patient_ID, Qt::CaseInsensitive) == 0 ||
           (visit && field.compare(col::Visit_ID, Qt::CaseInsensitive) == 0);
}

// Goes from a field number of the table to the column that holds it in the compact rows. A field
// outside the table gives an invalid QVariant, while one that was left out of the read gives a
// Null of text type.
QVariant PatientVisitTree::Band::value(int row, int field) const {
    if (field < 0 || std::size_t(field) >= stored.size())
        return {};
    const int column = stored[std::size_t(field)];
    // A column the set does not read is Null, as a text is.
    return column < 0 ? QVariant(QMetaType::fromType<QString>()) : rows.value(row, column);
}

void PatientVisitTree::readBand(Band& band, const QString& table, const QStringList& wanted, const QString& key,
                                const QStringList& alsoNeeded) {
    // The table's columns as the engine names them, without a row: the names in the statement below are
    // the engine's own, never a name from outside.
    band.fields = readEachRawRow(m_connection, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table),
                                 [](const RawCell*) {});
    // Each field starts as not read, and the loop gives a column number to those that go into the
    // SELECT list.
    band.stored.assign(std::size_t(band.fields.size()), -1);
    QStringList read;
    for (int f = 0; f < band.fields.size(); ++f) {
        const QString& field = band.fields[f];
        if (!wanted.isEmpty() && indexOf(wanted, field) < 0 && indexOf(alsoNeeded, field) < 0)
            continue;
        // The number is the field's place in the SELECT list, not in the table: of the fields A,
        // B, C with A and C wanted, stored becomes 0, -1, 1. It has to be taken before the append,
        // while read.size() is still that place.
        band.stored[std::size_t(f)] = int(read.size());
        read.append(field);
    }
    band.keyColumn = indexOf(read, key);
    band.rows = CompactRows(int(read.size()));
    band.rows.reserve(countOf(m_connection, table));
    // In key order: the rows are then found by their key with a binary search, no index of their own.
    readEachRawRow(m_connection, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(read.join(u','), table, key),
                   [&](const RawCell* cells) { band.rows.append(cells); });
}

void PatientVisitTree::read() {
    // Two reads, forward only, straight into compact rows; each visit finds its patient by a binary search
    // over the patients' keys, so the cost grows with the rows and never with a query per patient.
    readBand(m_patients, kPatientTable, m_readPatientColumns, col::Patient_ID, {});
    // The visits take Patient_ID along even when the caller's list leaves it out, because the
    // linking below needs each visit's owner.
    readBand(m_visits, kVisitTable, m_readVisitColumns, col::Visit_ID, {col::Patient_ID});
    m_visitOwnerColumn = m_visits.stored[std::size_t(indexOf(m_visits.fields, col::Patient_ID))];

    // Both bands must be complete here, as patientRow() searches the patients' keys while the
    // visits are linked. The linking is a counting sort: count the visits per patient, sum the
    // counts into start positions, then put each visit in its slot. Visits are walked in key order
    // both times, so each patient's visits stay in key order.
    const int patients = m_patients.rows.rowCount();
    const int visits = m_visits.rows.rowCount();
    m_visitPatient.assign(std::size_t(visits), -1);
    m_visitPlace.assign(std::size_t(visits), 0);
    // One entry more than there are patients, so that the end of the last patient's range can be
    // read like that of the others.
    m_visitStart.assign(std::size_t(patients) + 1, 0);
    for (int v = 0; v < visits; ++v) {
        const int owner = patientRow(m_visits.rows.integer(v, m_visitOwnerColumn));
        if (owner < 0)
            continue; // a visit without its patient belongs to no row of the tree
        m_visitPatient[std::size_t(v)] = owner;
        // The count of patient p gathers in entry p + 1, and its value before the increment is
        // this visit's place. With owners 1, 0, 1 for visits 0, 1, 2 the places are 0, 0, 1 and
        // m_visitStart becomes 0, 1, 2.
        m_visitPlace[std::size_t(v)] = m_visitStart[std::size_t(owner) + 1]++;
    }
    // The running sum turns counts into starts: 0, 1, 2 becomes 0, 1, 3, so patient 0 owns slot 0
    // and patient 1 owns slots 1 and 2.
    for (int p = 0; p < patients; ++p)
        m_visitStart[std::size_t(p) + 1] += m_visitStart[std::size_t(p)];
    // The last start is the number of visits that have a patient, so visits without one take no
    // slot. In the example the order comes out as 1, 0, 2.
    m_visitOrder.assign(std::size_t(m_visitStart.back()), -1);
    for (int v = 0; v < visits; ++v)
        if (const int owner = m_visitPatient[std::size_t(v)]; owner >= 0)
            m_visitOrder[std::size_t(m_visitStart[std::size_t(owner)] + m_visitPlace[std::size_t(v)])] = v;

    // The visits field has to be the last one, since visitsFieldIndex() is computed as the size
    // less one.
    m_patientFields = m_patients.fields;
    m_patientFields.append(m_childName);
}

void PatientVisitTree::clearRows() {
    // The fields stay: a closed set still names its columns.
    m_patients.rows.clear();
    m_visits.rows.clear();
    // Swapping with an empty vector gives the memory back, which clear() would not do. With
    // m_visitStart empty, visitCount() answers 0 for every row.
    for (std::vector<int>* v : {&m_visitStart, &m_visitOrder, &m_visitPatient, &m_visitPlace})
        std::vector<int>().swap(*v);
}

void PatientVisitTree::open() {
    // Views must not touch the model between the begin and the end of the reset, so both ways out
    // of this method end it.
    beginResetModel();
    // The old rows go before the new ones come: a read never holds two copies of the list. A read that
    // fails leaves the set closed either way.
    clearRows();
    try {
        read();
        m_open = true;
    } catch (...) {
        // The read may have stopped with one band filled and the vectors half built, so the rows
        // are dropped again before the views are let back in and the error goes on to the caller.
        m_open = false;
        clearRows();
        endResetModel();
        throw;
    }
    endResetModel();
    // Sent after the reset has ended, so that a receiver can already ask for indexes of the new
    // rows.
    emit requeried();
}

void PatientVisitTree::requery() {
    if (!m_open)
        throw errtext::objectClosed(m_name);
    // The old rows are still in place at this point, so a receiver can read the current id from
    // them. When the read fails, open() throws and no requeried() follows.
    emit aboutToRequery();
    open();
}

void PatientVisitTree::close() {
    // The reset makes bound views drop their indexes; neither of the requery signals is sent.
    beginResetModel();
    m_open = false;
    clearRows();
    endResetModel();
}

int PatientVisitTree::patientFieldIndex(const QString& field) const {
    return indexOf(m_patientFields, field);
}

int PatientVisitTree::visitFieldIndex(const QString& field) const {
    return indexOf(m_visits.fields, field);
}

int PatientVisitTree::visitCount(int patientRow) const {
    // The comparison with row + 1 covers the extra last entry and also the empty vector of a
    // closed set.
    if (patientRow < 0 || std::size_t(patientRow) + 1 >= m_visitStart.size())
        return 0;
    return m_visitStart[std::size_t(patientRow) + 1] - m_visitStart[std::size_t(patientRow)];
}

int PatientVisitTree::storedVisitRow(int patientRow, int visitRow) const {
    // visitCount() is 0 for an unknown patient row, so this one test checks both positions.
    if (visitRow < 0 || visitRow >= visitCount(patientRow))
        return -1;
    return m_visitOrder[std::size_t(m_visitStart[std::size_t(patientRow)] + visitRow)];
}

qint64 PatientVisitTree::patientId(int patientRow) const {
    // The row is handed on without a range test, so the caller brings one that is below
    // patientCount().
    return m_patients.rows.integer(patientRow, m_patients.keyColumn);
}

qint64 PatientVisitTree::visitId(int patientRow, int visitRow) const {
    const int stored = storedVisitRow(patientRow, visitRow);
    // A position without a visit gives 0, not an error.
    return stored < 0 ? 0 : m_visits.rows.integer(stored, m_visits.keyColumn);
}

QVariant PatientVisitTree::patientValue(int patientRow, const QString& field) const {
    const int c = patientFieldIndex(field);
    if (patientRow < 0 || patientRow >= patientCount() || c < 0)
        return {};
    // The visits field has no column in the band; its value is counted from the vectors.
    if (c == visitsFieldIndex())
        return visitCount(patientRow);
    return typedFieldValue(m_patientFields[c], m_patients.value(patientRow, c));
}

QVariant PatientVisitTree::visitValue(int patientRow, int visitRow, const QString& field) const {
    const int c = visitFieldIndex(field);
    const int stored = storedVisitRow(patientRow, visitRow);
    if (c < 0 || stored < 0)
        return {};
    return typedFieldValue(m_visits.fields[c], m_visits.value(stored, c));
}

namespace {
// The row of a key among rows in key order, -1 when absent.
template <typename KeyAt>
int rowOfKey(int rows, qint64 key, KeyAt keyAt) {
    // Lower bound search, which needs ascending keys. Looking for 7 in 3, 7, 9: middle 1 holds 7,
    // so high becomes 1; middle 0 holds 3, so low becomes 1 and row 1 is the answer. Looking for 8
    // ends at row 2, whose key 9 differs, so the result is -1.
    int low = 0;
    int high = rows;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (keyAt(middle) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low < rows && keyAt(low) == key ? low : -1;
}
} // namespace

int PatientVisitTree::patientRow(qint64 patientId) const {
    return rowOfKey(patientCount(), patientId,
                    [this](int row) { return m_patients.rows.integer(row, m_patients.keyColumn); });
}

std::optional<PatientVisitTree::VisitPosition> PatientVisitTree::visitPosition(qint64 visitId) const {
    const int stored = rowOfKey(m_visits.rows.rowCount(), visitId,
                                [this](int row) { return m_visits.rows.integer(row, m_visits.keyColumn); });
    // A visit whose patient is absent is in the band but has no place in the tree, so it is
    // reported like an unknown key.
    if (stored < 0 || m_visitPatient[std::size_t(stored)] < 0)
        return std::nullopt;
    return VisitPosition{m_visitPatient[std::size_t(stored)], m_visitPlace[std::size_t(stored)]};
}

QVariant PatientVisitTree::patientValueById(qint64 patientId, const QString& field) const {
    // An unknown id becomes row -1, which patientValue() answers with an invalid QVariant.
    return patientValue(patientRow(patientId), field);
}

QVariant PatientVisitTree::visitValueById(qint64 visitId, const QString& field) const {
    const auto pos = visitPosition(visitId);
    return pos ? visitValue(pos->patientRow, pos->visitRow, field) : QVariant();
}

QModelIndex PatientVisitTree::patientIndex(qint64 patientId, int column) const {
    const int row = patientRow(patientId);
    return row < 0 ? QModelIndex() : index(row, column);
}

QModelIndex PatientVisitTree::visitIndex(qint64 visitId, int column) const {
    const auto pos = visitPosition(visitId);
    // The plus one keeps a visit of patient row 0 apart from a patient: its internal id is 1, and
    // that of a visit of patient row 4 is 5.
    return pos ? createIndex(pos->visitRow, column, quintptr(pos->patientRow) + 1) : QModelIndex();
}

bool PatientVisitTree::isVisit(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.internalId() != 0;
}

QVariant PatientVisitTree::value(const QModelIndex& index, const QString& field) const {
    if (!index.isValid() || index.model() != this)
        return {};
    if (isVisit(index))
        return visitValue(int(index.internalId()) - 1, index.row(), field);
    return patientValue(index.row(), field);
}

void PatientVisitTree::setPatientValue(qint64 patientId, const QString& field, const QVariant& value) {
    const int row = patientRow(patientId);
    const int c = patientFieldIndex(field);
    if (row < 0 || c < 0 || c == visitsFieldIndex())
        throw errtext::noCurrentRecord(m_name);
    // The database comes first: when writeColumn throws, the cached row has not been touched. What
    // it returns, not the value passed in, goes into the cache.
    const QVariant stored = writeColumn(m_connection, kPatientTable, patientId, m_patientFields[c], value);
    // A column that was not read is written to the database but has no cell to update.
    if (const int column = m_patients.stored[std::size_t(c)]; column >= 0)
        m_patients.rows.setValue(row, column, stored);
    const QModelIndex changed = index(row, c);
    emit dataChanged(changed, changed);
}

void PatientVisitTree::setVisitValue(qint64 visitId, const QString& field, const QVariant& value) {
    const auto pos = visitPosition(visitId);
    const int c = visitFieldIndex(field);
    if (!pos || c < 0)
        throw errtext::noCurrentRecord(m_name);
    const QVariant stored = writeColumn(m_connection, kVisitTable, visitId, m_visits.fields[c], value);
    // The cache needs the row in the band, which is in Visit_ID order, not the visit's place under
    // its patient.
    if (const int column = m_visits.stored[std::size_t(c)]; column >= 0)
        m_visits.rows.setValue(storedVisitRow(pos->patientRow, pos->visitRow), column, stored);
    const QModelIndex changed = createIndex(pos->visitRow, c, quintptr(pos->patientRow) + 1);
    emit dataChanged(changed, changed);
}

QModelIndex PatientVisitTree::index(int row, int column, const QModelIndex& parent) const {
    // The width is the larger of the two bands', so an index can name a column that its own row
    // does not have; data() answers such a cell with nothing.
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    if (!parent.isValid())
        return row < patientCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // The tree has two levels: a parent that is itself a visit gets no children.
    if (parent.internalId() != 0 || row >= visitCount(parent.row()))
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex PatientVisitTree::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The parent is given in column 0, the one column for which rowCount() reports children.
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int PatientVisitTree::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return patientCount();
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return visitCount(parent.row());
}

int PatientVisitTree::columnCount(const QModelIndex&) const {
    return int(qMax(m_patientFields.size(), m_visits.fields.size()));
}

bool PatientVisitTree::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant PatientVisitTree::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return {};
    // For a visit the patient's row comes from the internal id, for a patient from the index
    // itself.
    const bool visit = index.internalId() != 0;
    const int patient = visit ? int(index.internalId()) - 1 : index.row();
    // The three roles about the row are answered before the column is looked at, so they work in
    // any column, even one beyond the row's own fields.
    switch (role) {
    case IdRole:
        return visit ? visitId(patient, index.row()) : patientId(patient);
    case IsVisitRole:
        return visit;
    case PatientIdRole:
        return patientId(patient);
    case Qt::DisplayRole:
    case Qt::EditRole:
        break;
    default:
        return {};
    }
    const int c = index.column();
    QVariant typed;
    if (visit) {
        const int stored = storedVisitRow(patient, index.row());
        if (c >= m_visits.fields.size() || stored < 0)
            return {};
        typed = typedFieldValue(m_visits.fields[c], m_visits.value(stored, c));
    } else {
        if (c >= m_patientFields.size() || patient >= patientCount())
            return {};
        // The count is kept from the display but can be asked for with EditRole.
        if (c == visitsFieldIndex())
            return role == Qt::EditRole ? QVariant(visitCount(patient)) : QVariant();
        typed = typedFieldValue(m_patientFields[c], m_patients.value(patient, c));
    }
    return role == Qt::DisplayRole ? shownFieldValue(typed) : typed;
}

bool PatientVisitTree::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.model() != this || role != Qt::EditRole)
        return false;
    try {
        if (isVisit(index)) {
            if (index.column() >= m_visits.fields.size())
                return false;
            // The setters find rows by key, so the index is turned into its id first.
            setVisitValue(data(index, IdRole).toLongLong(), m_visits.fields[index.column()], value);
        } else {
            // This leaves out the visits field and also the columns that only visit rows have.
            if (index.column() >= visitsFieldIndex())
                return false;
            setPatientValue(data(index, IdRole).toLongLong(), m_patientFields[index.column()], value);
        }
        return true;
    } catch (const BrevoroError&) {
        // Only BrevoroError becomes false; another exception goes on to the caller.
        return false;
    }
}

QVariant PatientVisitTree::headerData(int section, Qt::Orientation orientation, int role) const {
    // The header names the patients' fields only. A section beyond them, there when visits have
    // more fields, falls back to Qt's default header.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_patientFields.size())
        return m_patientFields[section];
    return QAbstractItemModel::headerData(section, orientation, role);
}

} // namespace brevoro
