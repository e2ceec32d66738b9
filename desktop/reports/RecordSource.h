#pragma once

#include "common/RowStream.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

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

// A name whose fields stand, row by row, for those of the first of several aliases whose match column
// holds a value the selection formula looks for, else for those of the first alias: the ICD-9 slot that
// holds the code searched for, whichever of the four it is.
struct ChosenAlias {
    QString alias;
    QStringList among;
    QString matchColumn;
};

// What a report reads: its tables and the links between them, in the order the report walks them.
struct RecordSource {
    QString name;
    QList<SourceTable> tables;
    QList<SourceLink> links;
    QList<ChosenAlias> chosen;
    // Whether a row without a partner on a link's far side is kept (a patient without charges still shows
    // in a charge report) or dropped (a code report starts from charges that exist).
    bool keepUnmatched = false;

    const SourceTable* find(const QString& alias) const; // case-insensitive; null when absent
    const ChosenAlias* findChosen(const QString& alias) const;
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

// What a selection formula selects: the rows' condition, and per alias that a chosen alias may stand for,
// the condition under which it does (empty: the formula looks for nothing in it).
struct ReportSelection {
    SqlCondition where;
    QHash<QString, SqlCondition> chooses;
};

// The rows of a report, one column per asked field ("alias.column"). A column keeps its cells in their
// type: whole numbers and reals as numbers, a text once per distinct value (a patient's name stands on
// every charge of theirs), and a Null mark per cell.
class ReportRows {
public:
    explicit ReportRows(QStringList fields = {});

    const QStringList& fields() const { return m_fields; }
    int index(const QString& field) const; // -1 when not read
    int rowCount() const { return m_rows; }

    // Appends a row of values, one per field, in the fields' order.
    void append(const QVariantList& values);
    void appendCell(int column, const QVariant& value);
    // A cell as the engine gave it: its text is read once, and kept once per distinct value.
    void appendCell(int column, const RawCell& cell);
    void endRow() { ++m_rows; }

    bool isNull(int row, int column) const { return m_columns[size_t(column)].nulls[size_t(row)]; }
    QVariant value(int row, int column) const;
    // A cell as text: empty for Null.
    QString text(int row, int column) const;
    // Whether two rows hold the same value in a column (two Nulls are the same).
    bool same(int column, int a, int b) const;
    // A number that tells a column's values apart: equal values, equal keys (Null has none).
    qint64 key(int row, int column) const { return m_columns[size_t(column)].cells[size_t(row)]; }

private:
    struct Column {
        enum class Kind : quint8 { Unknown, Integer, Real, Text };
        Kind kind = Kind::Unknown;
        std::vector<qint64> cells; // the number, the real's bits, or the text's place in texts
        std::vector<bool> nulls;
        QStringList texts;
        QHash<QByteArray, qint64> textIndex; // by the text's UTF-8
        qint64 intern(const QString& text);
        qint64 intern(const char* utf8, int size);
        void take(Kind kind);
        QString textOf(qint64 cell) const;
        void makeText();
    };
    QStringList m_fields;
    std::vector<Column> m_columns;
    int m_rows = 0;
};

// The statement that reads fields of source where the selection holds, in order, with its bound values.
SqlCondition reportQuery(const RecordSource& source, const QStringList& fields, const ReportSelection& selection,
                         const QList<SortKey>& order);
// Runs reportQuery on connection and hands its rows over as they are asked for, as the engine makes them
// (RowStream), so that a report shows its first page before its last row is read and never holds the
// engine's whole answer besides its own rows. The statement ends with the last row. The connection must
// outlive the reader.
class ReportRowReader {
public:
    ReportRowReader(DbConnection& connection, const RecordSource& source, const QStringList& fields,
                    const ReportSelection& selection, const QList<SortKey>& order);
    // Appends up to `count` more rows to `rows` (made with the same fields); false once every row is read.
    // Throws BrevoroError when the engine fails to give a row: the rows read are then not the whole result.
    bool readMore(ReportRows& rows, int count);

private:
    std::unique_ptr<RowStream> m_rows; // null once every row is read
};

// Runs reportQuery on connection and reads every row.
ReportRows readReportRows(DbConnection& connection, const RecordSource& source, const QStringList& fields,
                          const ReportSelection& selection, const QList<SortKey>& order);

} // namespace brevoro::report
