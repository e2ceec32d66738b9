#include "desktop/core/PatientVisitTree.h"

#include "common/ColumnNames.h"
#include "common/ColumnValues.h"
#include "common/Database.h"
#include "common/ErrorTexts.h"
#include "common/RowReader.h"

#include <QSqlRecord>

namespace brevoro {

namespace {

const QString& kPatientTable = tbl::Patient_T;
const QString& kVisitTable = tbl::Visit_T;

int indexOf(const QStringList& fields, const QString& field) {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 countOf(DbConnection& connection, const QString& table) {
    QSqlQuery q = connection.exec(QStringLiteral("SELECT count(*) FROM ") + table);
    return q.next() ? q.value(0).toLongLong() : 0;
}


} // namespace


PatientVisitTree::PatientVisitTree(DbConnection& connection, QString name, QString childName, QObject* parent)
    : QAbstractItemModel(parent), m_connection(connection), m_name(std::move(name)),
      m_childName(std::move(childName)) {}

void PatientVisitTree::read() {
    // Two reads, forward only, straight into reserved storage; visits are hung under their patient through
    // one hash look-up each, so the cost grows with the rows and never with a query per patient.
    QStringList patientFields;
    QStringList visitFields;
    QVector<Row> patients;
    QVector<QVector<Row>> visits;
    QHash<qint64, int> rowById;

    patients.reserve(countOf(m_connection, kPatientTable));
    int key = -1;
    const auto patientRow = [&](const QStringList& fields, const QVariant* values) {
        if (key < 0) {
            rowById.reserve(patients.capacity());
            key = indexOf(fields, col::Patient_ID);
        }
        const Row row(values, values + fields.size());
        rowById.insert(row[key].toLongLong(), int(patients.size()));
        patients.append(row);
    };
    patientFields = readEachRow(m_connection, QStringLiteral("SELECT * FROM Patient_T ORDER BY Patient_ID"), patientRow);
    visits.resize(patients.size());
    int owner = -1;
    const auto visitRow = [&](const QStringList& fields, const QVariant* values) {
        if (owner < 0)
            owner = indexOf(fields, col::Patient_ID);
        const auto it = rowById.constFind(values[owner].toLongLong());
        if (it == rowById.constEnd())
            return; // a visit without its patient belongs to no row of the tree
        visits[*it].append(Row(values, values + fields.size()));
    };
    visitFields = readEachRow(m_connection, QStringLiteral("SELECT * FROM Visit_T ORDER BY Visit_ID"), visitRow);

    patientFields.append(m_childName);
    m_patientFields = std::move(patientFields);
    m_visitFields = std::move(visitFields);
    m_patientKey = indexOf(m_patientFields, col::Patient_ID);
    m_visitKey = indexOf(m_visitFields, col::Visit_ID);
    m_patients = std::move(patients);
    m_visits = std::move(visits);
    m_patientRowById = std::move(rowById);
    rebuildIndexes();
}

void PatientVisitTree::rebuildIndexes() {
    m_visitById.clear();
    m_visitById.reserve(m_patients.size() * 4);
    for (int p = 0; p < m_visits.size(); ++p)
        for (int v = 0; v < m_visits[p].size(); ++v)
            m_visitById.insert(m_visits[p][v][m_visitKey].toLongLong(), VisitPosition{p, v});
}

void PatientVisitTree::open() {
    beginResetModel();
    try {
        read();
        m_open = true;
    } catch (...) {
        m_open = false;
        m_patients.clear();
        m_visits.clear();
        m_patientRowById.clear();
        m_visitById.clear();
        endResetModel();
        throw;
    }
    endResetModel();
    emit requeried();
}

void PatientVisitTree::requery() {
    if (!m_open)
        throw errtext::objectClosed(m_name);
    emit aboutToRequery();
    open();
}

void PatientVisitTree::close() {
    beginResetModel();
    m_open = false;
    m_patients.clear();
    m_visits.clear();
    m_patientRowById.clear();
    m_visitById.clear();
    endResetModel();
}

int PatientVisitTree::patientFieldIndex(const QString& field) const {
    return indexOf(m_patientFields, field);
}

int PatientVisitTree::visitFieldIndex(const QString& field) const {
    return indexOf(m_visitFields, field);
}

int PatientVisitTree::visitCount(int patientRow) const {
    return patientRow >= 0 && patientRow < m_visits.size() ? int(m_visits[patientRow].size()) : 0;
}

qint64 PatientVisitTree::patientId(int patientRow) const {
    return patientRow >= 0 && patientRow < m_patients.size()
               ? m_patients[patientRow][m_patientKey].toLongLong()
               : 0;
}

qint64 PatientVisitTree::visitId(int patientRow, int visitRow) const {
    if (visitRow < 0 || visitRow >= visitCount(patientRow))
        return 0;
    return m_visits[patientRow][visitRow][m_visitKey].toLongLong();
}

QVariant PatientVisitTree::patientValue(int patientRow, const QString& field) const {
    const int c = patientFieldIndex(field);
    if (patientRow < 0 || patientRow >= m_patients.size() || c < 0)
        return {};
    if (c == visitsFieldIndex())
        return visitCount(patientRow);
    return typedFieldValue(m_patientFields[c], m_patients[patientRow][c]);
}

QVariant PatientVisitTree::visitValue(int patientRow, int visitRow, const QString& field) const {
    const int c = visitFieldIndex(field);
    if (c < 0 || visitRow < 0 || visitRow >= visitCount(patientRow))
        return {};
    return typedFieldValue(m_visitFields[c], m_visits[patientRow][visitRow][c]);
}

int PatientVisitTree::patientRow(qint64 patientId) const {
    return m_patientRowById.value(patientId, -1);
}

std::optional<PatientVisitTree::VisitPosition> PatientVisitTree::visitPosition(qint64 visitId) const {
    const auto it = m_visitById.constFind(visitId);
    if (it == m_visitById.constEnd())
        return std::nullopt;
    return *it;
}

QVariant PatientVisitTree::patientValueById(qint64 patientId, const QString& field) const {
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
    m_patients[row][c] = writeColumn(m_connection, kPatientTable, patientId, m_patientFields[c], value);
    const QModelIndex changed = index(row, c);
    emit dataChanged(changed, changed);
}

void PatientVisitTree::setVisitValue(qint64 visitId, const QString& field, const QVariant& value) {
    const auto pos = visitPosition(visitId);
    const int c = visitFieldIndex(field);
    if (!pos || c < 0)
        throw errtext::noCurrentRecord(m_name);
    m_visits[pos->patientRow][pos->visitRow][c] =
        writeColumn(m_connection, kVisitTable, visitId, m_visitFields[c], value);
    const QModelIndex changed = createIndex(pos->visitRow, c, quintptr(pos->patientRow) + 1);
    emit dataChanged(changed, changed);
}

QModelIndex PatientVisitTree::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    if (!parent.isValid())
        return row < m_patients.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || row >= visitCount(parent.row()))
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex PatientVisitTree::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int PatientVisitTree::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_patients.size());
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return visitCount(parent.row());
}

int PatientVisitTree::columnCount(const QModelIndex&) const {
    return int(qMax(m_patientFields.size(), m_visitFields.size()));
}

bool PatientVisitTree::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant PatientVisitTree::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return {};
    const bool visit = index.internalId() != 0;
    const int patient = visit ? int(index.internalId()) - 1 : index.row();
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
        if (c >= m_visitFields.size() || index.row() >= visitCount(patient))
            return {};
        typed = typedFieldValue(m_visitFields[c], m_visits[patient][index.row()][c]);
    } else {
        if (c >= m_patientFields.size() || patient >= m_patients.size())
            return {};
        if (c == visitsFieldIndex())
            return role == Qt::EditRole ? QVariant(visitCount(patient)) : QVariant();
        typed = typedFieldValue(m_patientFields[c], m_patients[patient][c]);
    }
    return role == Qt::DisplayRole ? shownFieldValue(typed) : typed;
}

bool PatientVisitTree::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.model() != this || role != Qt::EditRole)
        return false;
    try {
        if (isVisit(index)) {
            if (index.column() >= m_visitFields.size())
                return false;
            setVisitValue(data(index, IdRole).toLongLong(), m_visitFields[index.column()], value);
        } else {
            if (index.column() >= visitsFieldIndex())
                return false;
            setPatientValue(data(index, IdRole).toLongLong(), m_patientFields[index.column()], value);
        }
        return true;
    } catch (const BrevoroError&) {
        return false;
    }
}

QVariant PatientVisitTree::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_patientFields.size())
        return m_patientFields[section];
    return QAbstractItemModel::headerData(section, orientation, role);
}

} // namespace brevoro
