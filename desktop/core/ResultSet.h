#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace brevoro {

class DbConnection;
struct NamedCommand;

// A command's shared result set (`rs` + the command's name): the rows the command returned when it last
// ran, open or closed, with a current row. Views bind to it as a table model; a requery refreshes every
// view bound to it. Date columns (`_SD`, `_DT`) come back as QDate / QDateTime.
class ResultSet : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultSet(QString name, QObject* parent = nullptr);

    QString name() const { return m_name; }
    bool isOpen() const { return m_open; }
    int state() const { return m_open ? 1 : 0; } // 1 open, 0 closed

    // Fills the set from an executed query and opens it, positioned on the first row.
    void load(const QStringList& fields, QVector<QVariantList> rows);
    void close();

    int recordCount() const { return int(m_rows.size()); }
    int fieldCount() const { return int(m_fields.size()); }
    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& field) const; // -1 when the set has no such field (case-insensitive)
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;
    // Changes the cached value only; writing to the table is the caller's (or a subclass's) job.
    void setCachedValue(int row, int field, const QVariant& value);
    const QVector<QVariantList>& rows() const { return m_rows; }

    // Current row, as the record navigators use it. -1 before the first row / recordCount() past the last.
    int currentRow() const { return m_current; }
    bool bof() const { return m_current < 0 || m_rows.isEmpty(); }
    bool eof() const { return m_current >= m_rows.size() || m_rows.isEmpty(); }
    void moveFirst() { m_current = m_rows.isEmpty() ? 0 : 0; }
    void moveLast() { m_current = int(m_rows.size()) - 1; }
    void moveNext() { if (m_current < m_rows.size()) ++m_current; }
    void movePrevious() { if (m_current >= 0) --m_current; }
    void setCurrentRow(int row) { m_current = row; }
    QVariant field(const QString& name) const { return value(m_current, name); }
    // The first row from `from` whose field equals value (text compared without case), or -1.
    int find(const QString& field, const QVariant& value, int from = 0) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void requeried();

private:
    QString m_name;
    bool m_open = false;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    int m_current = 0;
};

} // namespace brevoro
