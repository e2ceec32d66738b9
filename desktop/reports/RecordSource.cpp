/*
 * Turns a report's tables, links, selection and sort keys into one SELECT with bound values, and
 * stores the rows it yields column by column. reportQuery puts the text together from fromClause,
 * fieldExpression and the selection's conditions; ReportRowReader runs it through a RowStream and
 * hands the cells to ReportRows::appendCell, and readReportRows drives that reader to the end. A
 * column takes its type from its first non-null value and turns to text on a mismatch, so a cell
 * means nothing without the column's current kind. A row counts only once endRow has run, after
 * one appendCell per column.
 */
#include "desktop/reports/RecordSource.h"

#include "common/Database.h"
#include "common/Error.h"
#include "common/RowReader.h"
#include "desktop/reports/SelectionFormula.h"


#include <bit>

namespace brevoro::report {

namespace {
// Names here come from the report definitions and fields the formula translation has checked against
// them; they are quoted all the same, so that no name is ever read as SQL.
QString quoted(const QString& name) {
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString qualified(const QString& alias, const QString& column) {
    return quoted(alias) + QLatin1Char('.') + quoted(column);
}
} // namespace

const SourceTable* RecordSource::find(const QString& alias) const {
    for (const SourceTable& t : tables)
        if (t.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString RecordSource::fromClause() const {
    if (tables.isEmpty())
        return {};
    QString sql = QStringLiteral("FROM ") + quoted(tables.first().table) + QStringLiteral(" AS ") +
                  quoted(tables.first().alias);
    // The aliases placed so far. An ON condition may name only these and the table being joined,
    // so the order of tables decides which links are usable at each step.
    QStringList joined{tables.first().alias};
    const QString join = keepUnmatched ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ");
    for (qsizetype i = 1; i < tables.size(); ++i) {
        const SourceTable& t = tables[i];
        QStringList conditions;
        for (const SourceLink& link : links) {
            // A link counts in whichever direction it was declared, with the earlier table's
            // column written on the left. A link to a table further down is passed over here and
            // picked up when that table's turn comes; several links to the same table are joined
            // with AND.
            if (link.toAlias == t.alias && joined.contains(link.fromAlias))
                conditions.append(qualified(link.fromAlias, link.fromColumn) + QStringLiteral(" = ") +
                                  qualified(link.toAlias, link.toColumn));
            else if (link.fromAlias == t.alias && joined.contains(link.toAlias))
                conditions.append(qualified(link.toAlias, link.toColumn) + QStringLiteral(" = ") +
                                  qualified(link.fromAlias, link.fromColumn));
        }
        // Without a condition the ON would stand empty and the statement would not parse, so the
        // report stops here with the table's alias in the message.
        if (conditions.isEmpty())
            throw BrevoroError(
                kFormulaError,
                QStringLiteral("The report's table %1 is not linked to the tables before it.").arg(t.alias),
                QStringLiteral("Report"));
        sql += join + quoted(t.table) + QStringLiteral(" AS ") + quoted(t.alias) + QStringLiteral(" ON ") +
               conditions.join(QStringLiteral(" AND "));
        joined.append(t.alias);
    }
    return sql;
}

QString quotedField(const QString& field) {
    // Splits at the first dot, so a.b.c names column b.c of alias a. The field must hold a dot:
    // without one, both halves are the whole name.
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    return qualified(field.left(dot), field.mid(dot + 1));
}

const ChosenAlias* RecordSource::findChosen(const QString& alias) const {
    for (const ChosenAlias& c : chosen)
        if (c.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// ---- rows ----------------------------------------------------------------------------------------

ReportRows::ReportRows(QStringList fields) : m_fields(std::move(fields)), m_columns(size_t(m_fields.size())) {}

int ReportRows::index(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 ReportRows::Column::intern(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return intern(utf8.constData(), int(utf8.size()));
}

// Returns the text's place in texts, adding it when new. Equal texts thus share one number, which
// same() and key() rely on. The lookup key merely points at the caller's bytes, while the key
// inserted below owns a copy, as it has to outlast the call.
qint64 ReportRows::Column::intern(const char* utf8, int size) {
    // Looked up in place: a text seen before (a patient's name on each of their charges) makes nothing.
    const auto it = textIndex.constFind(QByteArray::fromRawData(utf8, size));
    if (it != textIndex.constEnd())
        return *it;
    const qint64 at = texts.size();
    texts.append(QString::fromUtf8(utf8, size));
    textIndex.insert(QByteArray(utf8, size), at);
    return at;
}

// Reads the cell by the column's current kind: the number itself, the bits of a double, or a place
// in texts. An Unknown column has met nothing but Nulls and gives an empty string.
QString ReportRows::Column::textOf(qint64 cell) const {
    switch (kind) {
    case Kind::Integer:
        return QString::number(cell);
    case Kind::Real:
        return QVariant(std::bit_cast<double>(cell)).toString();
    case Kind::Text:
        return texts[qsizetype(cell)];
    case Kind::Unknown:
        break;
    }
    return {};
}

// A column that meets a value of another type keeps every value as text from then on.
void ReportRows::Column::makeText() {
    // The kind changes only after the loop, because textOf still has to read the old cells as
    // numbers. Integer cells 5, 7, 5 become texts "5" and "7" with cells 0, 1, 0. Nulls keep their
    // 0 and add no text.
    for (size_t i = 0; i < cells.size(); ++i)
        if (!nulls[i])
            cells[i] = intern(textOf(cells[i]));
    kind = Kind::Text;
}

void ReportRows::appendCell(int column, const QVariant& value) {
    Column& c = m_columns[size_t(column)];
    // A Null still pushes a placeholder 0, so that cells and nulls stay equally long and a row
    // number fits both. It leaves the kind alone: a column that starts with Nulls is typed by its
    // first real value.
    if (value.isNull()) {
        c.cells.push_back(0);
        c.nulls.push_back(true);
        return;
    }
    Column::Kind kind = Column::Kind::Text;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        kind = Column::Kind::Integer;
        break;
    case QMetaType::Double:
        kind = Column::Kind::Real;
        break;
    default:
        break;
    }
    // take() may turn the column to text or find it text already, so the switch below goes by the
    // column's kind and not the value's. The integer 5 in a text column is interned as "5".
    c.take(kind);
    switch (c.kind) {
    case Column::Kind::Integer:
        c.cells.push_back(value.toLongLong());
        break;
    case Column::Kind::Real:
        c.cells.push_back(std::bit_cast<qint64>(value.toDouble()));
        break;
    default:
        c.cells.push_back(c.intern(value.toString()));
        break;
    }
    c.nulls.push_back(false);
}

// The first value sets the kind, and a different one later makes the column text for good.
// Integers are not widened to reals: 1 followed by 2.5 is kept as "1" and "2.5".
void ReportRows::Column::take(Kind next) {
    if (kind == Kind::Unknown)
        kind = next;
    else if (kind != next && kind != Kind::Text)
        makeText();
}

void ReportRows::appendCell(int column, const RawCell& cell) {
    Column& c = m_columns[size_t(column)];
    if (cell.kind == RawCell::Null) {
        c.cells.push_back(0);
        c.nulls.push_back(true);
        return;
    }
    c.take(cell.kind == RawCell::Integer ? Column::Kind::Integer
           : cell.kind == RawCell::Real  ? Column::Kind::Real
                                         : Column::Kind::Text);
    switch (c.kind) {
    case Column::Kind::Integer:
        c.cells.push_back(cell.integer);
        break;
    case Column::Kind::Real:
        c.cells.push_back(std::bit_cast<qint64>(cell.real));
        break;
    default:
        // Text and blob bytes are both interned as UTF-8 straight from the engine's buffer,
        // without a QVariant in between.
        if (cell.kind == RawCell::Text || cell.kind == RawCell::Blob)
            c.cells.push_back(c.intern(cell.bytes, cell.size));
        else // a number in a column that has met a text
            c.cells.push_back(c.intern(rawCellValue(cell).toString()));
        break;
    }
    c.nulls.push_back(false);
}

// Missing values at the end become Null and surplus ones are ignored, so every column grows by
// exactly one cell and the rows stay aligned.
void ReportRows::append(const QVariantList& values) {
    for (int i = 0; i < int(m_columns.size()); ++i)
        appendCell(i, i < values.size() ? values[i] : QVariant());
    endRow();
}

QVariant ReportRows::value(int row, int column) const {
    const Column& c = m_columns[size_t(column)];
    if (c.nulls[size_t(row)])
        return {};
    const qint64 cell = c.cells[size_t(row)];
    switch (c.kind) {
    case Column::Kind::Integer:
        return cell;
    case Column::Kind::Real:
        return std::bit_cast<double>(cell);
    case Column::Kind::Text:
        return c.texts[qsizetype(cell)];
    case Column::Kind::Unknown:
        break;
    }
    return {};
}

QString ReportRows::text(int row, int column) const {
    const Column& c = m_columns[size_t(column)];
    return c.nulls[size_t(row)] ? QString() : c.textOf(c.cells[size_t(row)]);
}

bool ReportRows::same(int column, int a, int b) const {
    const Column& c = m_columns[size_t(column)];
    const bool nullA = c.nulls[size_t(a)];
    // The marks are compared first because a Null's placeholder equals a real 0. After that the
    // cells alone decide, since a column has one kind and each distinct text one place.
    if (nullA != c.nulls[size_t(b)])
        return false;
    return nullA || c.cells[size_t(a)] == c.cells[size_t(b)];
}

// ---- the statement -------------------------------------------------------------------------------

namespace {
// A field as the statement reads it: a table's column, or for a chosen alias the column of the first
// alias whose condition holds.
QString fieldExpression(const RecordSource& source, const QString& field, const ReportSelection& selection,
                        QVariantList& values) {
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const ChosenAlias* chosen = source.findChosen(field.left(dot));
    if (!chosen || chosen->among.isEmpty())
        return quotedField(field);
    const QString column = field.mid(dot + 1);
    QString sql = QStringLiteral("CASE");
    for (const QString& alias : chosen->among) {
        // An alias the formula looks for nothing in has no entry, or an empty one, and gets no
        // WHEN.
        const SqlCondition condition = selection.chooses.value(alias);
        if (condition.sql.isEmpty())
            continue;
        sql += QStringLiteral(" WHEN ") + condition.sql + QStringLiteral(" THEN ") + qualified(alias, column);
        // Values are added in step with the WHEN that holds their markers, since markers bind by
        // position.
        values += condition.values;
    }
    // The length is still that of "CASE", so no WHEN was added. A CASE without a branch is not
    // valid SQL; the first alias's column is what ELSE would have given anyway.
    if (sql.size() == 4)
        return qualified(chosen->among.first(), column);
    return sql + QStringLiteral(" ELSE ") + qualified(chosen->among.first(), column) + QStringLiteral(" END");
}
} // namespace

SqlCondition reportQuery(const RecordSource& source, const QStringList& fields, const ReportSelection& selection,
                         const QList<SortKey>& order) {
    SqlCondition query;
    QStringList columns;
    // The select list comes first in the text, so its values go into query.values before those of
    // the WHERE below; swapping the two would bind values to the wrong markers.
    for (const QString& field : fields)
        columns.append(fieldExpression(source, field, selection, query.values));
    query.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                source.fromClause();
    if (!selection.where.sql.isEmpty()) {
        query.sql += QStringLiteral(" WHERE ") + selection.where.sql;
        query.values += selection.where.values;
    }
    QStringList keys;
    for (const SortKey& key : order) {
        // A field read by the statement sorts by its place in the result, so that an expression and
        // its bound values stand only once.
        qsizetype at = -1;
        // ORDER BY counts result columns from 1, so a field at index 2 sorts as 3. A field that is
        // not read sorts by its plain column, and its alias must then be a table of the FROM
        // clause.
        for (qsizetype i = 0; i < fields.size() && at < 0; ++i)
            if (fields[i].compare(key.field, Qt::CaseInsensitive) == 0)
                at = i;
        // Blanks sort before every value, and after them when descending, on every engine (a server
        // would put them the other way round unless told).
        keys.append((at >= 0 ? QString::number(at + 1) : quotedField(key.field)) +
                    (key.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST")));
    }
    if (!keys.isEmpty())
        query.sql += QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    return query;
}

ReportRowReader::ReportRowReader(DbConnection& connection, const RecordSource& source, const QStringList& fields,
                                 const ReportSelection& selection, const QList<SortKey>& order) {
    const SqlCondition statement = reportQuery(source, fields, selection, order);
    m_rows = std::make_unique<RowStream>(connection, statement.sql, statement.values);
}

// Returns true when count is reached, even if that was the last row; the next call then adds
// nothing and returns false. Once the stream is dropped, further calls return false at once. The
// cells are taken by rows' own column count, hence the need for the same fields.
bool ReportRowReader::readMore(ReportRows& rows, int count) {
    if (!m_rows)
        return false;
    const int columns = int(rows.fields().size());
    for (int read = 0; read < count; ++read) {
        const RawCell* cells = m_rows->next();
        if (!cells) {
            m_rows.reset();
            return false;
        }
        for (int i = 0; i < columns; ++i)
            rows.appendCell(i, cells[i]);
        rows.endRow();
    }
    return true;
}

ReportRows readReportRows(DbConnection& connection, const RecordSource& source, const QStringList& fields,
                          const ReportSelection& selection, const QList<SortKey>& order) {
    ReportRowReader reader(connection, source, fields, selection, order);
    ReportRows result(fields);
    // The reading happens in the condition: 5000 rows take one call that adds 4096 and returns
    // true, and a second that adds 904 and returns false.
    while (reader.readMore(result, 4096)) {
    }
    return result;
}

} // namespace brevoro::report
