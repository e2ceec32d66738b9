/*
 * Translates a parsed selection formula into an SQL condition with ? placeholders and the list of
 * values to bind to them. Translator walks the tree and appends text and values to one shared
 * result, so values must be appended in the order in which their placeholders are written. Each
 * comparison is checked against the record source and the schema before its SQL is written.
 * selectionOf uses the same translation a second time to work out, for groups of aliases, when
 * each alias holds a value the formula looks for.
 */
#include "desktop/reports/FormulaSql.h"

#include "common/ColumnNames.h"
#include "common/DateText.h"
#include "common/Error.h"
#include "common/Schema.h"

namespace brevoro::report {

namespace {

using schema::ColumnType;

// Being noreturn, it lets the code after a failed test rely on what was tested, as compare does
// with column.
[[noreturn]] void fail(const QString& text) {
    throw BrevoroError(kFormulaError, text, QStringLiteral("Report"));
}

QString opText(CompareOp op) {
    switch (op) {
    case CompareOp::Equal:
        return QStringLiteral("=");
    case CompareOp::NotEqual:
        return QStringLiteral("<>");
    case CompareOp::Less:
        return QStringLiteral("<");
    case CompareOp::Greater:
        return QStringLiteral(">");
    case CompareOp::LessEqual:
        return QStringLiteral("<=");
    case CompareOp::GreaterEqual:
        return QStringLiteral(">=");
    case CompareOp::Like:
        return QStringLiteral("LIKE");
    }
    return {};
}

bool isText(ColumnType type) {
    return type == ColumnType::Text || type == ColumnType::Memo;
}
// Key columns count as numbers, so a record id can be compared with a number literal.
bool isNumber(ColumnType type) {
    return type == ColumnType::Key || type == ColumnType::Long || type == ColumnType::Integer;
}

// The pattern language's * (any run) and ? (one character) as SQL LIKE wildcards; SQL's own wildcards
// in the text are escaped so that they match themselves.
QString likePattern(const QString& pattern) {
    // For example, A*_1? becomes A%\_1_ : the star and the question mark turn into wildcards,
    // while the typed underscore is escaped. The backslash is escaped too, because compare names
    // it as the ESCAPE character.
    QString out;
    for (const QChar c : pattern) {
        if (c == u'*')
            out += u'%';
        else if (c == u'?')
            out += u'_';
        else if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\' + QString(c);
        else
            out += c;
    }
    return out;
}

// How a charging physician's name shows in the pick lists: "Last, First" when both parts hold text,
// else the user name.
const QString kDisplayName = QStringLiteral(
    "(CASE WHEN p.Charging_Physician_LastName_NV IS NOT NULL AND p.Charging_Physician_FirstName_NV IS NOT "
    "NULL THEN p.Charging_Physician_LastName_NV || ', ' || p.Charging_Physician_FirstName_NV ELSE "
    "p.Charging_Physician_NV END)");

class Translator {
public:
    explicit Translator(const RecordSource& source) : m_source(source) {}

    // Shared by all nested node calls; sql and values must grow together.
    SqlCondition result;

    // Brackets are written around each negated part and each group, so the shape of the tree and
    // not SQL's precedence sets the meaning. An Or inside an And gives (a = ? AND (b = ? OR c =
    // ?)).
    void node(const FormulaNode& n) {
        switch (n.kind) {
        case FormulaNode::Kind::Compare:
            compare(n);
            return;
        case FormulaNode::Kind::Not:
            result.sql += QStringLiteral("NOT (");
            // A Not node must have a child; only its first one is translated.
            node(n.children.front());
            result.sql += u')';
            return;
        case FormulaNode::Kind::And:
        case FormulaNode::Kind::Or: {
            const QString joiner =
                n.kind == FormulaNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            result.sql += u'(';
            // The group must not be empty, since () is no SQL condition.
            for (size_t i = 0; i < n.children.size(); ++i) {
                if (i > 0)
                    result.sql += joiner;
                node(n.children[i]);
            }
            result.sql += u')';
            return;
        }
        }
    }

private:
    void compare(const FormulaNode& n) {
        const SourceTable* table = m_source.find(n.field.alias);
        // An unknown alias and an unknown column both end as a null column, so one message serves
        // for both.
        const schema::Column* column = table ? schema::column(table->table, n.field.column) : nullptr;
        if (!column)
            fail(QStringLiteral("This field name is not known: %1").arg(n.field.text()));
        // The names are written as the source and the schema spell them, not as the formula does.
        const QString field = quotedField(table->alias + u'.' + column->name);
        // Called before the operator is looked at, so a value of the wrong kind throws in every
        // branch below and before SQL is added.
        const QVariant value = boundValue(n, *column);
        if (n.op == CompareOp::Like) {
            result.sql += field + QStringLiteral(" LIKE ? ESCAPE '\\'");
            result.values.append(likePattern(value.toString()));
            return;
        }
        // Only equality on this column takes the wider test; other comparisons on it, like
        // included, use the plain forms.
        if (table->table.compare(tbl::Charge_T, Qt::CaseInsensitive) == 0 &&
            column->name.compare(col::Charging_Physician_NV, Qt::CaseInsensitive) == 0 &&
            n.op == CompareOp::Equal) {
            chargingPhysicianEquals(field, value);
            return;
        }
        result.sql += field + u' ' + opText(n.op) + QStringLiteral(" ?");
        result.values.append(value);
    }

    // A charge keeps its charging physician as the text its window stored: the charge window stores the
    // name as the pick list shows it ("Last, First"), the handheld and the second charge window the
    // user name. Either text selects the physician's charges stored either way.
    void chargingPhysicianEquals(const QString& field, const QVariant& value) {
        // The first test finds charges holding the very text looked for. The EXISTS part finds a
        // physician who matches both the charge's text and the value, each by user name or by
        // display name. If user1 is shown as "Last, First", looking for "Last, First" also finds
        // charges stored as user1. NOCASE applies only to the comparison of the display name with
        // the value.
        result.sql += QStringLiteral("(") + field + QStringLiteral(" = ? OR EXISTS (SELECT 1 FROM ") +
                      tbl::lkCharging_Physician_T + QStringLiteral(" AS p WHERE (p.") +
                      col::Charging_Physician_NV + QStringLiteral(" = ") + field + QStringLiteral(" OR ") +
                      kDisplayName + QStringLiteral(" = ") + field + QStringLiteral(") AND (p.") +
                      col::Charging_Physician_NV + QStringLiteral(" = ? OR ") + kDisplayName +
                      QStringLiteral(" = ? COLLATE NOCASE)))");
        // Three placeholders were written above, so the value is bound three times.
        result.values << value << value << value;
    }

    static QVariant boundValue(const FormulaNode& n, const schema::Column& column) {
        const Literal& literal = n.literal;
        // A number compared by like with a number column would pass the kind checks below, so it
        // is stopped here.
        if (n.op == CompareOp::Like && (!isText(column.type) || literal.kind != Literal::Kind::Text))
            fail(QStringLiteral("Only a text field can be compared with like: %1").arg(n.field.text()));
        switch (literal.kind) {
        case Literal::Kind::Text:
            if (!isText(column.type))
                failMismatch(n);
            return literal.value.toString();
        case Literal::Kind::Date:
            // The date takes the stored form of the column it is compared with, date or date-time,
            // because SQL compares it with the stored value.
            if (column.type == ColumnType::Date)
                return datetext::toStoredDate(literal.value.toDate());
            if (column.type == ColumnType::DateTime)
                return datetext::toStoredDateTime(literal.value.toDate());
            failMismatch(n);
        case Literal::Kind::Number:
            if (!isNumber(column.type))
                failMismatch(n);
            return literal.value;
        case Literal::Kind::Boolean:
            if (column.type != ColumnType::YesNo)
                failMismatch(n);
            // Yes/no values are bound as 1 and 0, so "= False" in a formula compares the column
            // with 0.
            return literal.value.toBool() ? 1 : 0;
        }
        failMismatch(n);
    }

    [[noreturn]] static void failMismatch(const FormulaNode& n) {
        fail(QStringLiteral("The value compared with %1 is not of its kind.").arg(n.field.text()));
    }

    // Held by reference, so the source must outlive the translator; formulaToSql keeps the
    // translator only for the length of its own call.
    const RecordSource& m_source;
};

} // namespace

SqlCondition formulaToSql(const FormulaNode& formula, const RecordSource& source) {
    Translator translator(source);
    translator.node(formula);
    return translator.result;
}

SqlCondition selectionCondition(const QString& formula, const RecordSource& source) {
    if (formula.trimmed().isEmpty())
        return {};
    return formulaToSql(parseSelectionFormula(formula), source);
}

namespace {
// The comparisons the formula asks to hold (those under a "not" ask the opposite) of a field of one of
// the aliases with the column.
void lookedFor(const FormulaNode& n, const ChosenAlias& chosen, std::vector<const FormulaNode*>& out) {
    // Skips the whole subtree, however deep: in "a and not (b or c)" only a can be collected.
    if (n.kind == FormulaNode::Kind::Not)
        return;
    if (n.kind == FormulaNode::Kind::Compare) {
        if (n.op != CompareOp::Equal && n.op != CompareOp::Like)
            return;
        if (n.field.column.compare(chosen.matchColumn, Qt::CaseInsensitive) != 0)
            return;
        // The pointers lead into the caller's tree, which must stay alive and unchanged while out
        // is in use.
        for (const QString& alias : chosen.among)
            if (alias.compare(n.field.alias, Qt::CaseInsensitive) == 0)
                out.push_back(&n);
        return;
    }
    for (const FormulaNode& child : n.children)
        lookedFor(child, chosen, out);
}
} // namespace

ReportSelection selectionOf(const QString& formula, const RecordSource& source) {
    ReportSelection selection;
    if (formula.trimmed().isEmpty())
        return selection;
    // Parsed once and kept, because the collected comparisons point into this tree.
    const FormulaNode parsed = parseSelectionFormula(formula);
    selection.where = formulaToSql(parsed, source);
    for (const ChosenAlias& chosen : source.chosen) {
        std::vector<const FormulaNode*> compares;
        lookedFor(parsed, chosen, compares);
        // Aliases the formula does not look for get no entry, and the Or group below is never
        // empty.
        if (compares.empty())
            continue;
        // Each alias holds a value looked for when one of the comparisons holds on it.
        for (const QString& alias : chosen.among) {
            // Every alias gets all the collected comparisons, whichever alias they were written
            // for. If the formula asks for A.x = 1 and the group is A and B, A gets a test on A.x
            // and B the same test on B.x.
            FormulaNode any;
            any.kind = FormulaNode::Kind::Or;
            for (const FormulaNode* compare : compares) {
                // A copy, so that changing the alias leaves the parsed tree as it was.
                FormulaNode onAlias = *compare;
                onAlias.field.alias = alias;
                any.children.push_back(std::move(onAlias));
            }
            selection.chooses.insert(alias, formulaToSql(any, source));
        }
    }
    return selection;
}

} // namespace brevoro::report
