/*
 * Types stored values, turns them into display text, orders them, tests them against search
 * criteria and writes rows. parseCriterion turns a text into a FindCriterion, whose matches()
 * relies on compareFieldValues, so searching and sorting agree on what is equal or smaller. The
 * write functions first look up table and column in the schema description and put its spelling
 * into the SQL, while values are converted to their stored form and bound as parameters.
 */
#include "common/ColumnValues.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/Schema.h"
#include "common/ValueConverter.h"

#include <QRegularExpression>
#include <QStringList>

namespace brevoro {

QVariant typedFieldValue(const QString& field, const QVariant& stored) {
    return data::typedValue(field, stored);
}

// Expects a value that typedFieldValue has already typed: a date still held as text passes through
// unchanged.
QVariant shownFieldValue(const QVariant& typed) {
    if (typed.typeId() == QMetaType::QDate)
        return datetext::shortDate(typed.toDate());
    if (typed.typeId() == QMetaType::QDateTime)
        return datetext::shortDateTime(typed.toDateTime());
    return typed;
}

namespace {

// Bool counts as a number: true converts to 1, so it equals the criterion value 1.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Lets a date be compared with a date-time: the date stands for the start of its day, so 5 March
// equals 5 March 00:00 and comes before 5 March 09:30.
QDateTime asDateTime(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// The tests run from special to general: Null, two dates, numbers, then text. Only the sign of the
// result counts, as the text comparison may return values other than -1 and 1.
int compareFieldValues(const QVariant& a, const QVariant& b) {
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (isDate(a) && isDate(b))
        return threeWay(asDateTime(a), asDateTime(b));
    // One number is enough to try a numeric comparison: the text "10" is above the number 9, while
    // the texts "10" and "9" compare as text and "10" comes first. If either side does not
    // convert, the text order below decides.
    if (isNumber(a) || isNumber(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return threeWay(x, y);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// Null meets no criterion, not even <>, much as in SQL.
bool FindCriterion::matches(const QVariant& typed) const {
    if (typed.isNull() || !typed.isValid())
        return false;
    if (op == QStringLiteral("LIKE")) {
        QString pattern;
        // Only * and % are wildcards; other characters are escaped and stand for themselves, so
        // "a.b*" becomes "a\.b.*". The anchored pattern must cover the whole text. Dates are
        // matched in their ISO form, such as 2024-03-05, not as a grid shows them.
        for (const QChar ch : value.toString())
            pattern +=
                (ch == u'*' || ch == u'%') ? QStringLiteral(".*") : QRegularExpression::escape(QString(ch));
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::DotMatchesEverythingOption);
        return re.match(typed.toString()).hasMatch();
    }
    const int c = compareFieldValues(typed, value);
    if (op == QStringLiteral("="))
        return c == 0;
    if (op == QStringLiteral("<>"))
        return c != 0;
    if (op == QStringLiteral("<"))
        return c < 0;
    if (op == QStringLiteral(">"))
        return c > 0;
    if (op == QStringLiteral("<="))
        return c <= 0;
    // Whatever was not caught above ends here, so op must be one of the listed operators, in upper
    // case, as parseCriterion delivers it.
    return c >= 0; // ">="
}

FindCriterion parseCriterion(const QString& criterion) {
    // The two-character operators come first in the alternation; otherwise "<=5" would be read as
    // "<" with the value "=5". The field name is not checked against any table here.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*\[?([A-Za-z_][\w.]*)\]?\s*(<=|>=|<>|=|<|>|\bLIKE\b)\s*(.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto bad = [&] {
        return BrevoroError(
            errnum::kBadArguments,
            QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                           "conflict with one another: '%1'.")
                .arg(criterion),
            QStringLiteral("ResultSet.Find"));
    };
    const QRegularExpressionMatch m = form.match(criterion);
    if (!m.hasMatch())
        throw bad();
    FindCriterion c{m.captured(1), m.captured(2).toUpper(), {}};
    const QString raw = m.captured(3);
    // The length test keeps a lone quote from serving as both ends. For 'it''s', seven characters,
    // the inner five are taken and the doubled quote becomes one: it's.
    if (raw.size() >= 2 && raw.startsWith(u'\'') && raw.endsWith(u'\'')) {
        c.value = raw.mid(1, raw.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    } else if (raw.size() >= 2 && raw.startsWith(u'#') && raw.endsWith(u'#')) {
        const auto dt = datetext::toDateTime(raw.mid(1, raw.size() - 2));
        if (!dt)
            throw bad();
        c.value = *dt;
    } else {
        // Whole numbers are tried first so that large keys stay exact; 2.5 then becomes a double.
        // An empty value or an unquoted word fails both and throws, also after LIKE.
        bool ok = false;
        const qint64 n = raw.toLongLong(&ok);
        if (ok) {
            c.value = n;
        } else {
            const double d = raw.toDouble(&ok);
            if (!ok)
                throw bad();
            c.value = d;
        }
    }
    return c;
}

namespace {

const schema::Table& describedTable(const QString& table) {
    const schema::Table* t = schema::table(table);
    if (!t)
        throw BrevoroError(errnum::kTableNotFound,
                           QStringLiteral("The table '%1' cannot be changed here.").arg(table), table);
    return *t;
}

// Case is ignored in the search, but callers use the returned column's own name, so the schema's
// spelling reaches the SQL.
const schema::Column& describedColumn(const schema::Table& table, const QString& column) {
    for (const schema::Column& c : table.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    throw BrevoroError(errnum::kMissingParameterValue,
                       QStringLiteral("The field '%1' is not a field of %2.").arg(column, table.name),
                       table.name);
}

QVariant checkedValue(const schema::Table& table, const schema::Column& column, const QVariant& value) {
    return schema::storedValue(table.name, column, value);
}

} // namespace

QVariant writeColumn(DbConnection& connection, const QString& table, qint64 key, const QString& column,
                     const QVariant& value) {
    const schema::Table& t = describedTable(table);
    const schema::Column& c = describedColumn(t, column);
    // A key is refused here, whereas insertRow silently leaves it out.
    if (c.type == schema::ColumnType::Key)
        throw BrevoroError(
            errnum::kProviderUnspecified,
            QStringLiteral("The field '%1' is numbered by the database and cannot be changed.").arg(c.name),
            t.name);
    const QVariant stored = checkedValue(t, c, value);
    connection.exec(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t.name, c.name, schema::rowKey(t.name)),
        {stored, key});
    return stored;
}

qint64 insertRow(DbConnection& connection, const QString& table, const QVariantMap& values) {
    const schema::Table& t = describedTable(table);
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    // The three lists grow together, so the nth column, mark and bound value belong to each other.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const schema::Column& c = describedColumn(t, it.key());
        if (c.type == schema::ColumnType::Key)
            continue; // the database numbers the row itself
        columns.append(c.name);
        marks.append(QStringLiteral("?"));
        bound.append(checkedValue(t, c, it.value()));
    }
    // Also reached when the map held nothing but the key. An empty column list is not valid SQL,
    // hence the separate form.
    if (columns.isEmpty())
        connection.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.name));
    else
        connection.exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(t.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            bound);
    // Must directly follow the insert on the same connection, as another insert would replace the
    // number.
    return connection.lastInsertId();
}

void deleteRow(DbConnection& connection, const QString& table, qint64 key) {
    const schema::Table& t = describedTable(table);
    connection.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.name, schema::rowKey(t.name)), {key});
}

} // namespace brevoro
