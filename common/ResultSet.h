#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

namespace brevoro {

class DbConnection;

// A command's result set (`rs` + the command's name), the one of both programs: the rows the command
// returned when it last ran, open or closed, with a current row. The desktop's sets are shared: views
// bind to them as a table model, and a requery refreshes every view bound to one. The conduit reads its
// sets strictly (setStrictReads). Values are typed by the one converter (common/ValueConverter.h): date
// columns (`_SD`, `_DT`) come back as QDate / QDateTime.
//
// An updatable set writes at once: a changed value with "UPDATE <table> SET <column> = ? WHERE <key> = ?",
// an added row with an INSERT (the new key is returned and the row joins the set as its current row), a
// deleted row with a DELETE. Only columns of its table can be changed; texts longer than their column
// takes are refused.
class ResultSet : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultSet(QString name, QObject* parent = nullptr);

    QString name() const { return m_name; }
    bool isOpen() const { return m_open; }
    int state() const { return m_open ? 1 : 0; } // 1 open, 0 closed

    // Runs sql with the bound values on connection and opens the set on its rows, positioned on the first
    // row. updateTable (empty: read-only) is the table its changes go to. A last result column named
    // kRowKeyField is taken as the rows' key (for tables without a key column of their own) and not shown.
    void open(DbConnection& connection, const QString& sql, const QVariantList& boundValues,
              const QString& updateTable = {});
    // Runs the same statement with the same values again, in place. Open sets only.
    void requery();
    // Fills the set from rows read elsewhere and opens it, positioned on the first row (read-only).
    void load(const QStringList& fields, QVector<QVariantList> rows);
    void close();

    static constexpr const char* kRowKeyField = "ResultSet_RowKey";

    // How the cursor reads (eof, moveFirst, moveNext, recordCount, field) meet a state they do not fit.
    // Lenient (the default, as the windows' record navigators use it): a closed set reads as empty, a move
    // stops at the ends, an unknown field or a missing row reads as an empty value. Strict (as the
    // conduit reads): each of these throws BrevoroError — closed object, no current record, item not
    // found — so that a handler knows the read failed.
    void setStrictReads(bool strict) { m_strict = strict; }
    bool strictReads() const { return m_strict; }

    int recordCount() const;
    int fieldCount() const { return int(m_fields.size()); }
    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& field) const; // -1 when the set has no such field (case-insensitive)
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;
    // Changes the cached value only; for values the caller has already written to the table itself.
    void setCachedValue(int row, int field, const QVariant& value);
    const QVector<QVariantList>& rows() const { return m_rows; }

    // Writing (updatable sets; others throw BrevoroError 3251).
    bool isUpdatable() const { return !m_updateTable.isEmpty(); }
    QString updateTable() const { return m_updateTable; }
    qint64 rowKey(int row) const;   // the key its writes use; 0 for no such row
    int rowOfKey(qint64 key) const; // -1 when absent
    void setValue(int row, const QString& field, const QVariant& value);
    void setField(const QString& field, const QVariant& value) { setValue(m_current, field, value); }
    qint64 addRow(const QVariantMap& values);
    // Joins a row its table already holds (written by the caller, e.g. in a transaction that may run
    // again) to the set as its current row.
    void appendStoredRow(qint64 key);
    void deleteRow(int row);
    void deleteCurrent() { deleteRow(m_current); }

    // Sort order as text: "Field ASC", "Field DESC", several joined by commas; empty for the order the
    // statement returned. Kept across requeries. Throws BrevoroError for an unknown field.
    void setSort(const QString& order);
    QString sort() const { return m_sort; }

    // Current row, as the record navigators use it. -1 before the first row / recordCount() past the last.
    int currentRow() const { return m_current; }
    bool bof() const { return m_current < 0 || m_rows.isEmpty(); }
    bool eof() const;
    void moveFirst();
    void moveLast() { m_current = int(m_rows.size()) - 1; }
    void moveNext();
    void movePrevious() {
        if (m_current >= 0)
            --m_current;
    }
    void setCurrentRow(int row) { m_current = row; }
    QVariant field(const QString& name) const;
    // The first row from `from` whose field equals value (text compared without case), or -1.
    int find(const QString& field, const QVariant& value, int from = 0) const;
    // Searches forward from the current row for the first row meeting criterion — "Field = 'text'",
    // "Field=12", "Field LIKE 'ab*'" (`*` and `%` match any run of characters, case is ignored), also
    // <>, <, >, <=, >= and #dates# — and makes it current; past the last row when none does.
    // Returns whether one did. Throws BrevoroError for a criterion it cannot read or an unknown field.
    bool findForward(const QString& criterion);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void requeried();

private:
    void fill(const QStringList& fields, QVector<QVariantList> rows, QVector<qint64> keys);
    void applySort();
    void requireRow(int row) const;
    void requireUpdatable() const;
    void requireOpenForStrictRead() const;

    QString m_name;
    bool m_open = false;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    QVector<qint64> m_keys;  // per row: the key its writes use
    QVector<qint64> m_order; // per row: its position in the statement's order, for sort "" and ties
    qint64 m_nextOrder = 0;
    int m_current = 0;
    bool m_strict = false;
    QString m_sort;

    DbConnection* m_connection = nullptr;
    QString m_sql;
    QVariantList m_bound;
    QString m_updateTable;
    int m_keyField = -1; // the key's column among the fields; -1 when the keys came from kRowKeyField
};

} // namespace brevoro
