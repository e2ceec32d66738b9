#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace brevoro::conduit {

// A query command's result set (`rs` + the command's name): the rows its last run returned, read from
// the first row forward. Values come back typed by the column's kind: `_SD` as QDate, `_DT` as
// QDateTime, `_BT` as bool, other numbers as qint64, texts as QString; Null stays a null QVariant.
class RecordSet {
public:
    explicit RecordSet(QString name);

    QString name() const { return m_name; }
    bool isOpen() const { return m_open; }

    // Opens the set on these rows, positioned on the first one.
    void open(QStringList fields, QList<QVariantList> rows);
    void close();

    // True when there is no current row: an empty set, or moved past the last row. A closed set
    // throws, as every read of a closed set does.
    bool eof() const;
    void moveFirst();
    void moveNext();
    int recordCount() const;

    const QStringList& fields() const { return m_fields; }
    // The current row's value of a column (its name without regard to case). Throws BrevoroError for a
    // closed set, when there is no current row, and for a column the set does not hold.
    QVariant field(const QString& column) const;

private:
    void requireOpen() const;

    QString m_name;
    bool m_open = false;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_current = 0;
};

} // namespace brevoro::conduit
