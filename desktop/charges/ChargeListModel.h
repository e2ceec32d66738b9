#pragma once

#include "desktop/charges/ChargeIcdSlots.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace brevoro {
class ResultSet;
}

namespace brevoro::charges {

// Field names of the charge list as the code tables' columns are joined into it.
namespace chargefield {
inline const QString Icd1Number = QStringLiteral("t1.ICD_Number_NV");
inline const QString Icd1Desc = QStringLiteral("t1.ICD_Desc_NV");
// "t<slot>.ICD_Number_NV", "t<slot>.ICD_Desc_NV" for slot 1 to 4.
QString icdNumber(int slot);
QString icdDesc(int slot);
QString icdId(int slot); // "ICD<slot>_ID"
// The two computed columns.
inline const QString IcdCodesNumber = QStringLiteral("ICD_Codes_Number");
inline const QString IcdCodesDesc = QStringLiteral("ICD_Codes_Desc");
} // namespace chargefield

// What a code of a charge shows when its row is gone from the code table.
inline const QString kUnknownCode = QStringLiteral("(unknown)");

// The charges of one visit as the charge grid and the entry row show them: a copy of the charge list's
// rows (so a result set closed under the window, as a HotSync notice does, takes nothing off the screen)
// with the two computed ICD columns after the list's own. A code whose row is missing from its code
// table shows as "(unknown)". Charges are changed through the window's commands, never in the grid.
// The header of a column is its key (the grid layout gives the captions), in a 9-point font; the two
// computed columns' headers are in 11 points.
class ChargeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ChargeListModel(QObject* parent = nullptr);

    // Raw cell texts of the computed columns: lines separated by a CR alone.
    static constexpr int RawTextRole = Qt::UserRole + 1;

    void load(const ResultSet& list);
    void clear();

    // Keys of every column, the computed ones last.
    const QStringList& keys() const { return m_keys; }
    int columnOf(const QString& key) const; // -1 when absent
    int chargeCount() const { return int(m_rows.size()); }
    int rowOfCharge(qint64 chargeId) const; // -1 when absent
    qint64 chargeId(int row) const;

    // A value as the list holds it (dates as QDate); Null/invalid for no such row or field.
    QVariant value(int row, const QString& key) const;
    // The text a display label or an entry control shows for a field of a row.
    QString text(int row, const QString& key) const;

    // The width the descriptions of the computed column are cut to; recomputes the cells.
    void setIcdDescWidth(int twips);
    int icdDescWidth() const { return m_descWidth; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void computeIcdCells();
    QVariant shownValue(int row, int column) const;

    QStringList m_keys;
    int m_boundColumns = 0;
    QVector<QVariantList> m_rows;
    QVector<IcdCodesCells> m_icdCells;
    int m_descWidth = 2800;
};

} // namespace brevoro::charges
