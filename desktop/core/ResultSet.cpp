/*
 * Keeps rows in memory and offers them to Qt views as a flat table model. load() swaps in fields
 * and rows together, and typedValue() turns date columns into real dates on the way in, both there
 * and in setCachedValue(). Lookups by name are resolved to a column number through fieldIndex(),
 * and data() formats dates just for display.
 */
#include "desktop/core/ResultSet.h"

#include "common/DateText.h"

namespace brevoro {

ResultSet::ResultSet(QString name, QObject* parent) : QAbstractTableModel(parent), m_name(std::move(name)) {}

namespace {
// The end of the field name picks the type, whatever its case: visit_sd is read as a date,
// visit_dt as a date with time. A null, or a value that can't be converted, is kept as it came.
QVariant typedValue(const QString& field, const QVariant& raw) {
    if (raw.isNull())
        return raw;
    const QString upper = field.toUpper();
    if (upper.endsWith(QStringLiteral("_SD"))) {
        const auto d = datetext::toDate(raw);
        return d ? QVariant(*d) : raw;
    }
    if (upper.endsWith(QStringLiteral("_DT"))) {
        const auto dt = datetext::toDateTime(raw);
        return dt ? QVariant(*dt) : raw;
    }
    return raw;
}
} // namespace

void ResultSet::load(const QStringList& fields, QVector<QVariantList> rows) {
    beginResetModel();
    m_fields = fields;
    for (QVariantList& row : rows)
        for (int c = 0; c < row.size() && c < fields.size(); ++c)
            row[c] = typedValue(fields[c], row[c]);
    m_rows = std::move(rows);
    m_open = true;
    m_current = 0;
    endResetModel();
    // Sent after the reset has ended, so listeners find the new rows in place and m_current back
    // at 0.
    emit requeried();
}

// The field names stay, so fieldIndex() and columnCount() still answer after closing.
void ResultSet::close() {
    beginResetModel();
    m_open = false;
    m_rows.clear();
    m_current = 0;
    endResetModel();
}

int ResultSet::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultSet::value(int row, int field) const {
    // An unknown name arrives here as field -1 and yields an invalid QVariant, as does a row out
    // of range.
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size())
        return {};
    return m_rows[row][field];
}

QVariant ResultSet::value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

void ResultSet::setCachedValue(int row, int field, const QVariant& value) {
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size())
        return;
    m_rows[row][field] = typedValue(m_fields[field], value);
    emit dataChanged(index(row, field), index(row, field));
}

// Returns a row number and leaves the current row alone; passing the last hit plus one finds the
// next match.
int ResultSet::find(const QString& field, const QVariant& value, int from) const {
    const int col = fieldIndex(field);
    if (col < 0)
        return -1;
    for (int r = qMax(0, from); r < m_rows.size(); ++r) {
        const QVariant& v = m_rows[r][col];
        // Text on either side makes this a text comparison that ignores case, so a stored number
        // 12 matches the text 12; a null cell never matches in this branch.
        if (v.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString) {
            if (!v.isNull() && v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0)
                return r;
        } else if (v == value) {
            return r;
        }
    }
    return -1;
}

int ResultSet::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ResultSet::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant ResultSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = value(index.row(), index.column());
    if (role == Qt::DisplayRole) {
        if (v.typeId() == QMetaType::QDate)
            return datetext::shortDate(v.toDate());
        if (v.typeId() == QMetaType::QDateTime)
            return datetext::shortDateTime(v.toDateTime());
    }
    return v;
}

QVariant ResultSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace brevoro
