/*
 * Turns the text of a record selection formula into a FormulaNode tree by recursive descent, with
 * one function for each level of precedence. Control goes from "or" through "and" to "not" and
 * parentheses, down to a single comparison of field, operator and value, and the nodes are put
 * together on the way back up. The steps share one read position in the text, so each must leave
 * it just past what it consumed. The first fault throws, so a caller gets a whole tree or none.
 */
#include "desktop/reports/SelectionFormula.h"

#include "common/DateText.h"
#include "common/Error.h"

namespace brevoro::report {

namespace {

// One object reads one formula once: m_pos starts at 0 and nothing resets it. When take or
// takeKeyword finds no match, it has moved past spaces only, so alternatives can be tried in turn.
class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // An empty formula fails as well, since a field must come first. In "{a.b}=1 2" the comparison
    // ends after the 1, and the error names character 9, where the 2 stands.
    FormulaNode parse() {
        FormulaNode node = parseOr();
        skipSpaces();
        if (m_pos < m_text.size())
            fail(QStringLiteral("The remaining text is not part of the formula"));
        return node;
    }

private:
    // The place named is wherever m_pos stands, counted from 1, so a function that has read ahead
    // must set it back before failing.
    [[noreturn]] void fail(const QString& what) const {
        throw BrevoroError(kFormulaError,
                           QStringLiteral("Error in the record selection formula: %1 (at character %2).")
                               .arg(what)
                               .arg(m_pos + 1),
                           QStringLiteral("Report"));
    }

    void skipSpaces() {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // A keyword ends where no letter, digit or underscore follows.
    bool takeKeyword(const QString& word) {
        skipSpaces();
        const qsizetype end = m_pos + word.size();
        if (end > m_text.size() || m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // Without this test "order" would be read as "or" followed by "der".
        if (end < m_text.size() && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == u'_'))
            return false;
        m_pos = end;
        return true;
    }

    bool take(QChar c) {
        skipSpaces();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // A lone operand is handed back unwrapped, which is why an And or Or node has at least two
    // children. Both callers push a part first, so parts is not empty here.
    static FormulaNode joined(FormulaNode::Kind kind, std::vector<FormulaNode> parts) {
        if (parts.size() == 1)
            return std::move(parts.front());
        FormulaNode node;
        node.kind = kind;
        node.children = std::move(parts);
        return node;
    }

    // "or" binds loosest: "A or B and C" becomes Or[A, And[B, C]], while "A or B or C" is one node
    // with three children.
    FormulaNode parseOr() {
        std::vector<FormulaNode> parts;
        parts.push_back(parseAnd());
        while (takeKeyword(QStringLiteral("or")))
            parts.push_back(parseAnd());
        return joined(FormulaNode::Kind::Or, std::move(parts));
    }

    FormulaNode parseAnd() {
        std::vector<FormulaNode> parts;
        parts.push_back(parseUnary());
        while (takeKeyword(QStringLiteral("and")))
            parts.push_back(parseUnary());
        return joined(FormulaNode::Kind::And, std::move(parts));
    }

    // "not" binds tighter than "and", so "not A and B" is And[Not[A], B]. Parentheses leave no
    // node of their own; they only decide the nesting.
    FormulaNode parseUnary() {
        if (takeKeyword(QStringLiteral("not"))) {
            FormulaNode node;
            node.kind = FormulaNode::Kind::Not;
            node.children.push_back(parseUnary());
            return node;
        }
        if (take(u'(')) {
            FormulaNode inner = parseOr();
            if (!take(u')'))
                fail(QStringLiteral("A closing parenthesis is missing"));
            return inner;
        }
        return parseComparison();
    }

    FormulaNode parseComparison() {
        FormulaNode node;
        node.field = parseField();
        node.op = parseOperator();
        node.literal = parseLiteral();
        return node;
    }

    FieldRef parseField() {
        if (!take(u'{'))
            fail(QStringLiteral("A field in braces is expected"));
        const qsizetype close = m_text.indexOf(u'}', m_pos);
        if (close < 0)
            fail(QStringLiteral("The closing brace of a field is missing"));
        const QString inside = m_text.mid(m_pos, close - m_pos).trimmed();
        const qsizetype dot = inside.indexOf(u'.');
        // The first test covers both a missing dot (-1) and an empty alias (0). {a.b.c} fails on
        // its second dot. m_pos still stands just behind the opening brace, so that is the place
        // the error names.
        if (dot <= 0 || dot == inside.size() - 1 || inside.indexOf(u'.', dot + 1) >= 0)
            fail(QStringLiteral("A field is written {table.column}"));
        m_pos = close + 1;
        return {inside.left(dot).trimmed(), inside.mid(dot + 1).trimmed()};
    }

    CompareOp parseOperator() {
        skipSpaces();
        if (takeKeyword(QStringLiteral("like")))
            return CompareOp::Like;
        const QString rest = m_text.mid(m_pos, 2);
        struct Symbol {
            const char* text;
            CompareOp op;
        };
        // Two-character operators first, so that "<=" is not read as "<".
        for (const Symbol& s : {Symbol{"<>", CompareOp::NotEqual}, Symbol{"<=", CompareOp::LessEqual},
                                Symbol{">=", CompareOp::GreaterEqual}, Symbol{"=", CompareOp::Equal},
                                Symbol{"<", CompareOp::Less}, Symbol{">", CompareOp::Greater}}) {
            const QLatin1String symbol(s.text);
            if (rest.startsWith(symbol)) {
                m_pos += symbol.size();
                return s.op;
            }
        }
        fail(QStringLiteral("A comparison operator is expected"));
    }

    Literal parseLiteral() {
        skipSpaces();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("A value is expected"));
        const QChar c = m_text.at(m_pos);
        if (c == u'\'' || c == u'"')
            return {Literal::Kind::Text, parseQuoted(c)};
        if (c == u'#')
            return parseDate();
        if (takeKeyword(QStringLiteral("true")))
            return {Literal::Kind::Boolean, true};
        if (takeKeyword(QStringLiteral("false")))
            return {Literal::Kind::Boolean, false};
        return parseNumber();
    }

    // A doubled quote inside stands for one quote.
    QString parseQuoted(QChar quote) {
        // Skips the opening quote. '' then gives an empty text and '''' a single quote; the other
        // kind of quote is kept as an ordinary character.
        ++m_pos;
        QString value;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c != quote) {
                value.append(c);
                continue;
            }
            if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                value.append(quote);
                ++m_pos;
                continue;
            }
            return value;
        }
        fail(QStringLiteral("The closing quote of a text is missing"));
    }

    Literal parseDate() {
        const qsizetype start = m_pos;
        const qsizetype close = m_text.indexOf(u'#', m_pos + 1);
        if (close < 0)
            fail(QStringLiteral("The closing # of a date is missing"));
        const QString text = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
        const std::optional<QDate> date = datetext::parseShortDate(text);
        if (!date) {
            m_pos = start;
            fail(QStringLiteral("\"%1\" is not a date").arg(text));
        }
        m_pos = close + 1;
        return {Literal::Kind::Date, *date};
    }

    // The integer conversion comes first so that 12 stays a qint64; 1.5, or a number too large for
    // qint64, becomes a double. 1.2.3 is gathered whole and fails both conversions. Exponents are
    // not gathered: 1e5 is read as 1, and the rest is then a fault.
    Literal parseNumber() {
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && (m_text.at(m_pos) == u'-' || m_text.at(m_pos) == u'+'))
            ++m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'))
            ++m_pos;
        const QString text = m_text.mid(start, m_pos - start);
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return {Literal::Kind::Number, whole};
        const double real = text.toDouble(&ok);
        if (ok)
            return {Literal::Kind::Number, real};
        m_pos = start;
        fail(QStringLiteral("A value is expected"));
    }

    // A reference, so the formula text must outlive the parser.
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

FormulaNode parseSelectionFormula(const QString& formula) {
    return Parser(formula).parse();
}

} // namespace brevoro::report
