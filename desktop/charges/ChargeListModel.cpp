/*
 * Copies the charge list into a read-only table model and adds two computed columns that gather
 * the ICD slots of a charge into one cell each. load fills keys and rows, replaces the numbers of
 * missing codes and then computes the ICD cells; later reads go through value, which finds a
 * column by key and chooses between the copied rows and the computed cells. The rows, the cells
 * and the keys have to stay in step, so a change of rows happens inside a model reset.
 */
#include "desktop/charges/ChargeListModel.h"

#include "common/ColumnNames.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/deBrevoroPCValues.h"

#include <QFont>

namespace brevoro::charges {

namespace chargefield {
QString icdNumber(int slot) {
    return QStringLiteral("t%1.ICD_Number_NV").arg(slot);
}
QString icdDesc(int slot) {
    return QStringLiteral("t%1.ICD_Desc_NV").arg(slot);
}
QString icdId(int slot) {
    return QStringLiteral("ICD%1_ID").arg(slot);
}
} // namespace chargefield

namespace {

// The identifier column whose code a number column shows.
QString identifierOf(const QString& numberKey) {
    if (numberKey.compare(col::CPT_Number_NV, Qt::CaseInsensitive) == 0)
        return col::CPT_ID;
    if (numberKey.compare(col::Modifier_Number_NV, Qt::CaseInsensitive) == 0)
        return col::Modifier_ID;
    for (int slot = 1; slot <= kIcdSlots; ++slot)
        if (numberKey.compare(chargefield::icdNumber(slot), Qt::CaseInsensitive) == 0)
            return chargefield::icdId(slot);
    // An empty key makes columnOf return -1, which is how load passes over columns that show no
    // code number.
    return {};
}

} // namespace

ChargeListModel::ChargeListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ChargeListModel::load(const ResultSet& list) {
    beginResetModel();
    m_keys = list.fields();
    m_boundColumns = int(m_keys.size());
    // The computed keys go in after m_boundColumns is taken, so they sit at m_boundColumns and
    // m_boundColumns + 1. value and setIcdDescWidth rely on these two positions.
    m_keys << chargefield::IcdCodesNumber << chargefield::IcdCodesDesc;
    m_rows.clear();
    m_rows.reserve(list.recordCount());
    for (int r = 0; r < list.recordCount(); ++r) {
        QVariantList row;
        row.reserve(m_boundColumns);
        for (int c = 0; c < m_boundColumns; ++c)
            row.append(list.value(r, c));
        m_rows.append(row);
    }
    // A code whose row is missing joins as Null although its identifier is not the blank row.
    for (int c = 0; c < m_boundColumns; ++c) {
        const int idColumn = columnOf(identifierOf(m_keys[c]));
        if (idColumn < 0)
            continue;
        for (QVariantList& row : m_rows) {
            const QVariant id = row[idColumn];
            // The row's identifier decides: a Null number beside identifier 57 becomes
            // "(unknown)", while one beside the blank row's 1 stays Null.
            if (row[c].isNull() && holdsCode(id))
                row[c] = kUnknownCode;
        }
    }
    // Has to follow the replacement above, or a missing code would give an empty line in the
    // computed cell instead of "(unknown)".
    computeIcdCells();
    endResetModel();
}

// Keys and column count stay, so the grid keeps its columns while it has no rows.
void ChargeListModel::clear() {
    beginResetModel();
    m_rows.clear();
    m_icdCells.clear();
    endResetModel();
}

int ChargeListModel::columnOf(const QString& key) const {
    if (key.isEmpty())
        return -1;
    for (int c = 0; c < m_keys.size(); ++c)
        if (m_keys[c].compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int ChargeListModel::rowOfCharge(qint64 chargeId) const {
    const int c = columnOf(col::Charge_ID);
    // Without a charge identifier column the loop never starts and the result is -1.
    for (int r = 0; c >= 0 && r < m_rows.size(); ++r)
        if (m_rows[r][c].toLongLong() == chargeId)
            return r;
    return -1;
}

qint64 ChargeListModel::chargeId(int row) const {
    // A row outside the list gives an invalid value, which converts to 0.
    return value(row, col::Charge_ID).toLongLong();
}

QVariant ChargeListModel::value(int row, const QString& key) const {
    const int c = columnOf(key);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    // A copied row holds only the list's own columns, so both computed ones must be answered
    // before m_rows is indexed by column.
    if (c == m_boundColumns)
        return m_icdCells[row].numbers;
    if (c == m_boundColumns + 1)
        return m_icdCells[row].descriptions;
    return m_rows[row][c];
}

QString ChargeListModel::text(int row, const QString& key) const {
    const QVariant v = value(row, key);
    return v.isNull() ? QString() : shownFieldValue(v).toString();
}

void ChargeListModel::setIcdDescWidth(int twips) {
    if (twips == m_descWidth)
        return;
    m_descWidth = twips;
    computeIcdCells();
    // Only the descriptions depend on the width, so the numbers column is not announced as
    // changed. With no rows there is no valid index to report.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, m_boundColumns + 1), index(int(m_rows.size()) - 1, m_boundColumns + 1));
}

void ChargeListModel::computeIcdCells() {
    m_icdCells.clear();
    m_icdCells.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        std::array<IcdSlotText, kIcdSlots> slotTexts;
        // Slots count from 1 in the field names and from 0 in the array. A field absent from the
        // list reads as invalid, so a slot without its identifier column counts as empty.
        for (int slot = 1; slot <= kIcdSlots; ++slot)
            slotTexts[slot - 1] = {value(r, chargefield::icdId(slot)), value(r, chargefield::icdNumber(slot)),
                                   value(r, chargefield::icdDesc(slot))};
        m_icdCells.append(icdCodesCells(slotTexts, m_descWidth));
    }
}

int ChargeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ChargeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_keys.size());
}

QVariant ChargeListModel::shownValue(int row, int column) const {
    return value(row, m_keys[column]);
}

QVariant ChargeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_keys.size())
        return {};
    const QVariant v = shownValue(index.row(), index.column());
    switch (role) {
    case RawTextRole:
        return v;
    case Qt::DisplayRole: {
        if (v.isNull())
            return {};
        QString shown = shownFieldValue(v).toString();
        // The cell's lines are separated by a CR alone; the display gets line feeds so that they
        // break, while RawTextRole returns the value with its CRs.
        shown.replace(u'\r', u'\n');
        return shown;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignTop);
    default:
        return {};
    }
}

QVariant ChargeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_keys.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_keys[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::FontRole) {
        // The list's own columns in 9 points, the two computed ones in 11; a column whose caption would
        // be cut is made wider, not the font smaller.
        QFont font;
        font.setPointSize(section >= m_boundColumns ? 11 : 9);
        return font;
    }
    return {};
}

Qt::ItemFlags ChargeListModel::flags(const QModelIndex& index) const {
    // No item is flagged editable, so a view cannot open an editor on a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace brevoro::charges
