#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace brevoro {
class DbConnection;
}

namespace brevoro::report {

// A table a report reads, under the name (alias) its fields and formulas use.
struct SourceTable {
    QString alias;
    QString table;
};

// Two tables joined on equal values.
struct SourceLink {
    QString fromAlias;
    QString fromColumn;
    QString toAlias;
    QString toColumn;
};

// What a report reads: its tables and the links between them, in the order the report walks them.
struct RecordSource {
    QString name;
    QList<SourceTable> tables;
    QList<SourceLink> links;
    // Whether a row without a partner on a link's far side is kept (a patient without charges still shows
    // in a charge report) or dropped (a code report starts from charges that exist).
    bool keepUnmatched = false;

    const SourceTable* find(const QString& alias) const; // case-insensitive; null when absent
    // "FROM a AS x LEFT JOIN b AS y ON x.c = y.d …". Throws BrevoroError when a table has no link to
    // the tables before it.
    QString fromClause() const;
};

// A part of a WHERE clause with the values its markers bind, in order.
struct SqlCondition {
    QString sql; // empty: every row
    QVariantList values;
};

// A field of the record source, "alias.column", as the rows name their cells.
QString quotedField(const QString& field);

struct SortKey {
    QString field; // "alias.column"
    bool descending = false;
};

// The rows of a report, one cell per asked field ("alias.column").
struct ReportRows {
    QStringList fields;
    QVector<QVariantList> rows;
    int index(const QString& field) const; // -1 when not read
};

// The statement that reads fields of source where condition holds, in order.
QString reportQuery(const RecordSource& source, const QStringList& fields, const SqlCondition& condition,
                    const QList<SortKey>& order);
// Runs reportQuery on connection with the condition's bound values.
ReportRows readReportRows(DbConnection& connection, const RecordSource& source, const QStringList& fields,
                          const SqlCondition& condition, const QList<SortKey>& order);

} // namespace brevoro::report
