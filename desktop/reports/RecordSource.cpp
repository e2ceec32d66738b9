#include "desktop/reports/RecordSource.h"

#include "common/Database.h"
#include "common/Error.h"
#include "desktop/reports/SelectionFormula.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace brevoro::report {

namespace {
// Names here come from the report definitions and fields the formula translation has checked against
// them; they are quoted all the same, so that no name is ever read as SQL.
QString quoted(const QString& name) {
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
    QStringList joined{tables.first().alias};
    const QString join = keepUnmatched ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ");
    for (qsizetype i = 1; i < tables.size(); ++i) {
        const SourceTable& t = tables[i];
        QStringList conditions;
        for (const SourceLink& link : links) {
            if (link.toAlias == t.alias && joined.contains(link.fromAlias))
                conditions.append(qualified(link.fromAlias, link.fromColumn) + QStringLiteral(" = ") +
                                  qualified(link.toAlias, link.toColumn));
            else if (link.fromAlias == t.alias && joined.contains(link.toAlias))
                conditions.append(qualified(link.toAlias, link.toColumn) + QStringLiteral(" = ") +
                                  qualified(link.fromAlias, link.fromColumn));
        }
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
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    return qualified(field.left(dot), field.mid(dot + 1));
}

int ReportRows::index(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString reportQuery(const RecordSource& source, const QStringList& fields, const SqlCondition& condition,
                    const QList<SortKey>& order) {
    QStringList columns;
    for (const QString& field : fields)
        columns.append(quotedField(field));
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                  source.fromClause();
    if (!condition.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    QStringList keys;
    for (const SortKey& key : order)
        keys.append(quotedField(key.field) +
                    (key.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    if (!keys.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    return sql;
}

ReportRows readReportRows(DbConnection& connection, const RecordSource& source, const QStringList& fields,
                          const SqlCondition& condition, const QList<SortKey>& order) {
    QSqlQuery query = connection.exec(reportQuery(source, fields, condition, order), condition.values);
    ReportRows result;
    result.fields = fields;
    const int count = int(fields.size());
    while (query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(query.value(i));
        result.rows.append(std::move(row));
    }
    return result;
}

} // namespace brevoro::report
