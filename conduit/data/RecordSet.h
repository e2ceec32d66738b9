#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace brevoro {
class ResultSet;
}

namespace brevoro::conduit {

// A query command's result set (`rs` + the command's name) as the conduit reads it: the data layer's
// one result set (common/ResultSet.h), read strictly from the first row forward. Values come back typed
// by the column's kind: `_SD` as QDate, `_DT` as QDateTime, `_BT` as 0 or 1, other whole numbers as
// qint64, texts as QString; Null stays a null QVariant. A read of a closed set, past the last row or of
// a column the set does not hold throws BrevoroError.
//
// A RecordSet is a handle: copies read the same set.
class RecordSet {
public:
    explicit RecordSet(QString name);

    QString name() const;
    bool isOpen() const;

    // Opens the set on these rows, positioned on the first one.
    void open(QStringList fields, QList<QVariantList> rows);
    void close();

    bool eof() const;
    void moveFirst();
    void moveNext();
    int recordCount() const;

    const QStringList& fields() const;
    QVariant field(const QString& column) const;

private:
    std::shared_ptr<ResultSet> m_set;
};

} // namespace brevoro::conduit
