/*
 * Keeps a statement's rows in memory as a table model with a cursor, sorting, searching and writes
 * that go straight to the table. Rows arrive through open or load, and both end in fill, which
 * types the values, resets the cursor and applies the kept sort again. The rows, their keys and
 * their order numbers are three parallel lists, so code that adds, removes or reorders one must do
 * the same to the others. Writes go to the database first and change the cached rows only once
 * that has succeeded.
 */
#include "common/ResultSet.h"

#include "common/ColumnValues.h"
#include "common/Database.h"
#include "common/Error.h"
#include "common/ErrorTexts.h"
#include "common/QueryRows.h"
#include "common/Schema.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>

namespace brevoro {

ResultSet::ResultSet(QString name, QObject* parent) : QAbstractTableModel(parent), m_name(std::move(name)) {}

// The caller passes one key per row: the writing methods index m_keys by row without a check of
// their own.
void ResultSet::fill(const QStringList& fields, QVector<QVariantList> rows, QVector<qint64> keys) {
    beginResetModel();
    m_fields = fields;
    for (QVariantList& row : rows)
        for (int c = 0; c < row.size() && c < fields.size(); ++c)
            row[c] = typedFieldValue(fields[c], row[c]);
    m_rows = std::move(rows);
    m_keys = std::move(keys);
    m_order.resize(m_rows.size());
    std::iota(m_order.begin(), m_order.end(), qint64(0));
    // Rows appended later carry the numbers on: after three rows numbered 0 to 2, the next gets 3.
    m_nextOrder = m_rows.size();
    m_open = true;
    // The cursor is a row number, not tied to a record, so after the sort below it stands on the
    // first row in sorted order.
    m_current = 0;
    if (!m_sort.isEmpty()) {
        try {
            // An unknown field makes applySort throw before it moves a row, so the rows are then
            // still in the statement's order.
            applySort();
        } catch (const BrevoroError&) {
            m_sort.clear(); // a field the new rows no longer have
        }
    }
    endResetModel();
    emit requeried();
}

void ResultSet::open(DbConnection& connection, const QString& sql, const QVariantList& boundValues,
                     const QString& updateTable) {
    // Everything is read into locals first: a statement or read that fails throws while the set
    // still has its former rows and settings.
    QSqlQuery query = connection.exec(sql, boundValues);
    data::QueryRows read;
    if (!data::readRows(query, read))
        throw connection.failure(query.lastError(), QStringLiteral("DbConnection.Execute"));
    QStringList& fields = read.fields;
    const bool hiddenKey = !fields.isEmpty() && fields.last() == QLatin1String(kRowKeyField);
    // Without a hidden key, the table's own key column is looked for among the fields by its whole
    // name in any case: a key "ID" matches "id" but not "PatientID".
    const int keyField = hiddenKey ? -1 : [&] {
        if (updateTable.isEmpty())
            return -1;
        const QString key = schema::rowKey(updateTable);
        return int(fields.indexOf(
            QRegularExpression(QStringLiteral("^%1$").arg(key), QRegularExpression::CaseInsensitiveOption)));
    }();
    QVector<qint64> keys;
    keys.reserve(read.rows.size());
    for (QVariantList& row : read.rows) {
        // takeLast shortens each row by the hidden key, in step with the field name removed below.
        // With no key at all, each row gets 0.
        keys.append(hiddenKey ? row.takeLast().toLongLong()
                              : (keyField >= 0 ? row[keyField].toLongLong() : 0));
    }
    QVector<QVariantList> rows = std::move(read.rows);
    if (hiddenKey)
        fields.removeLast();
    m_connection = &connection;
    m_sql = sql;
    m_bound = boundValues;
    // A set that does not carry its table's key cannot say which row to write.
    m_updateTable = (hiddenKey || keyField >= 0) ? updateTable : QString();
    m_keyField = keyField;
    fill(fields, std::move(rows), std::move(keys));
}

void ResultSet::requery() {
    if (!m_open)
        throw errtext::objectClosed(m_name);
    // A set filled by load has no statement to run again; its listeners still get the signal.
    if (!m_connection) {
        emit requeried();
        return;
    }
    // These arguments are the set's own members, passed by reference, so open must not clear them
    // before it has used them.
    open(*m_connection, m_sql, m_bound, m_updateTable);
}

void ResultSet::load(const QStringList& fields, QVector<QVariantList> rows) {
    // Dropping the connection keeps a later requery from replacing the loaded rows with those of
    // an earlier statement.
    m_connection = nullptr;
    m_updateTable.clear();
    m_keyField = -1;
    QVector<qint64> keys(rows.size(), 0);
    fill(fields, std::move(rows), std::move(keys));
}

// Fields, sort, connection and statement stay; only the rows and the open state go.
void ResultSet::close() {
    beginResetModel();
    m_open = false;
    m_rows.clear();
    m_keys.clear();
    m_order.clear();
    m_current = 0;
    endResetModel();
}

void ResultSet::requireOpenForStrictRead() const {
    if (m_strict && !m_open)
        throw errtext::objectClosed(m_name);
}

int ResultSet::recordCount() const {
    requireOpenForStrictRead();
    return int(m_rows.size());
}

bool ResultSet::eof() const {
    requireOpenForStrictRead();
    // A cursor before the first row (-1) is not at the end unless the set is empty.
    return m_current >= m_rows.size() || m_rows.isEmpty();
}

void ResultSet::moveFirst() {
    requireOpenForStrictRead();
    m_current = 0;
}

void ResultSet::moveNext() {
    requireOpenForStrictRead();
    // The cursor may go one step past the last row: with three rows it moves from 2 to 3, where
    // eof is true. A further move stays there, or throws under strict reads.
    if (m_current < m_rows.size())
        ++m_current;
    else if (m_strict)
        throw errtext::noCurrentRecord(m_name);
}

QVariant ResultSet::field(const QString& name) const {
    // An unknown field becomes index -1 here, which value answers with an empty value just as it
    // does a missing row.
    if (!m_strict)
        return value(m_current, name);
    requireOpenForStrictRead();
    const int c = fieldIndex(name);
    if (c < 0)
        throw errtext::itemNotFound(m_name);
    if (m_current < 0 || m_current >= m_rows.size())
        throw errtext::noCurrentRecord(m_name);
    return m_rows[m_current].value(c);
}

int ResultSet::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultSet::value(int row, int field) const {
    // The row's own length is tested, not the number of fields, since a loaded row may be shorter
    // than the field list.
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size())
        return {};
    return m_rows[row][field];
}

QVariant ResultSet::value(int row, const QString& field) const {
    return value(row, fieldIndex(field));
}

void ResultSet::setCachedValue(int row, int field, const QVariant& value) {
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size())
        return;
    m_rows[row][field] = typedFieldValue(m_fields[field], value);
    emit dataChanged(index(row, field), index(row, field));
}

qint64 ResultSet::rowKey(int row) const {
    return row >= 0 && row < m_keys.size() ? m_keys[row] : 0;
}

// When a join repeats a key over several rows, the first of them is returned.
int ResultSet::rowOfKey(qint64 key) const {
    return int(m_keys.indexOf(key));
}

void ResultSet::requireRow(int row) const {
    if (row < 0 || row >= m_rows.size())
        throw errtext::noCurrentRecord(m_name);
}

void ResultSet::requireUpdatable() const {
    // Closing leaves m_updateTable set, so isUpdatable alone would let a closed set through.
    if (!m_open)
        throw errtext::objectClosed(m_name);
    if (!isUpdatable() || !m_connection)
        throw errtext::notUpdatable(m_name);
}

void ResultSet::setValue(int row, const QString& field, const QVariant& value) {
    requireUpdatable();
    requireRow(row);
    const int c = fieldIndex(field);
    if (c < 0)
        throw errtext::itemNotFound(m_name, field);
    // The cache takes the value writeColumn hands back, not the one passed in. If the write
    // throws, the cache stays unchanged.
    const QVariant stored = writeColumn(*m_connection, m_updateTable, m_keys[row], m_fields[c], value);
    setCachedValue(row, c, stored);
}

qint64 ResultSet::addRow(const QVariantMap& values) {
    requireUpdatable();
    const qint64 key = brevoro::insertRow(*m_connection, m_updateTable, values);
    appendStoredRow(key);
    return key;
}

void ResultSet::appendStoredRow(qint64 key) {
    requireUpdatable();
    // The new row as the table holds it, defaults included; fields of joined tables stay empty.
    QSqlQuery q = m_connection->exec(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_updateTable, schema::rowKey(m_updateTable)),
        {key});
    QVariantList row(m_fields.size());
    if (q.next()) {
        const QSqlRecord record = q.record();
        for (int c = 0; c < m_fields.size(); ++c) {
            const int source = record.indexOf(m_fields[c]);
            if (source >= 0)
                row[c] = typedFieldValue(m_fields[c], q.value(source));
        }
    }
    // The row joins at the end whatever the sort; it moves to its sorted place when the sort is
    // next applied.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    m_keys.append(key);
    m_order.append(m_nextOrder++);
    endInsertRows();
    m_current = at;
}

void ResultSet::deleteRow(int row) {
    requireUpdatable();
    requireRow(row);
    // The table's row goes first, so a delete that throws leaves the set as it was.
    brevoro::deleteRow(*m_connection, m_updateTable, m_keys[row]);
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_keys.removeAt(row);
    // Gaps in the order numbers do no harm, as they are only compared: 0, 1, 2 without the middle
    // row still sorts as 0, 2.
    m_order.removeAt(row);
    endRemoveRows();
    // The row after the deleted one becomes current; past the last row when it was the last.
    m_current = qMin(row, int(m_rows.size()));
}

void ResultSet::setSort(const QString& order) {
    m_sort = order.trimmed();
    beginResetModel();
    try {
        applySort();
    } catch (...) {
        // With the sort cleared, applySort cannot meet an unknown field and puts the rows back in
        // the statement's order. The reset must be ended before the error goes on, or bound views
        // would stay in the middle of it.
        m_sort.clear();
        applySort();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Parses the whole sort text before touching a row, then sorts a list of row indexes and rebuilds
// the three parallel lists from it.
void ResultSet::applySort() {
    struct Key {
        int field;
        bool descending;
    };
    QList<Key> keys;
    for (const QString& part : m_sort.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        bool descending = false;
        // A direction counts only after another word, so a field that is itself named "Desc" can
        // be sorted by.
        if (words.size() > 1 && words.last().compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0) {
            descending = true;
            words.removeLast();
        } else if (words.size() > 1 &&
                   words.last().compare(QStringLiteral("ASC"), Qt::CaseInsensitive) == 0) {
            words.removeLast();
        }
        const int c = fieldIndex(words.join(u' ').remove(u'[').remove(u']'));
        // Exactly one word must be left: "[City] DESC" gives City, descending, while "City Name"
        // is refused even in brackets.
        if (words.size() != 1 || c < 0)
            throw errtext::itemNotFound(m_name, part.trimmed());
        keys.append({c, descending});
    }
    QVector<int> perm(m_rows.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        for (const Key& k : keys) {
            const int c = compareFieldValues(m_rows[a][k.field], m_rows[b][k.field]);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        // Ties fall back to the statement's order, not the present one. With no sort fields this
        // alone decides, so rows numbered 2, 0, 1 return to 0, 1, 2.
        return m_order[a] < m_order[b];
    });
    QVector<QVariantList> rows;
    QVector<qint64> rowKeys;
    QVector<qint64> order;
    rows.reserve(perm.size());
    for (int i : perm) {
        // Each index occurs once in perm, so each row can be moved out. A perm of 2, 0, 1 puts the
        // old third row first, with its key and number.
        rows.append(std::move(m_rows[i]));
        rowKeys.append(m_keys.value(i));
        order.append(m_order[i]);
    }
    m_rows = std::move(rows);
    m_keys = std::move(rowKeys);
    m_order = std::move(order);
}

int ResultSet::find(const QString& field, const QVariant& value, int from) const {
    const int col = fieldIndex(field);
    if (col < 0)
        return -1;
    for (int r = qMax(0, from); r < m_rows.size(); ++r) {
        const QVariant& v = m_rows[r][col];
        // One text side is enough for a comparison as text, so the number 12 is found by "12". A
        // null field never equals a text, not even an empty one.
        if (v.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString) {
            if (!v.isNull() && v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0)
                return r;
        } else if (v == value) {
            return r;
        }
    }
    return -1;
}

bool ResultSet::findForward(const QString& criterion) {
    const FindCriterion c = parseCriterion(criterion);
    const int col = fieldIndex(c.field);
    if (col < 0)
        throw errtext::itemNotFound(m_name, c.field);
    // The current row itself is tested too, so a caller after the next match must move on first. A
    // criterion or field that is refused above leaves the cursor where it was.
    for (int r = qMax(0, m_current); r < m_rows.size(); ++r)
        if (c.matches(m_rows[r][col])) {
            m_current = r;
            return true;
        }
    m_current = int(m_rows.size());
    return false;
}

int ResultSet::rowCount(const QModelIndex& parent) const {
    // The model is a flat table: a cell has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultSet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ResultSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = value(index.row(), index.column());
    return role == Qt::DisplayRole ? shownFieldValue(v) : v;
}

bool ResultSet::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() >= m_fields.size())
        return false;
    // Views expect a yes or no from an edit, so a refused write becomes false here. On success
    // setCachedValue has already sent dataChanged.
    try {
        setValue(index.row(), m_fields[index.column()], value);
        return true;
    } catch (const BrevoroError&) {
        return false;
    }
}

Qt::ItemFlags ResultSet::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The key column is not editable, since writes find their row by it. With a hidden key
    // m_keyField is -1 and bars no column.
    if (index.isValid() && isUpdatable() && index.column() != m_keyField)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ResultSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace brevoro
