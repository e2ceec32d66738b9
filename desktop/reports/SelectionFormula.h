#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace brevoro::report {

// The error number of a record-selection formula the report cannot read or apply.
constexpr qint32 kFormulaError = 20515;

// A field of a report's record source, written {alias.column} in a formula.
struct FieldRef {
    QString alias;
    QString column;
    QString text() const { return QLatin1Char('{') + alias + QLatin1Char('.') + column + QLatin1Char('}'); }
};

// A value written in a formula: 'text' (quotes doubled inside), #date#, a number, True or False.
struct Literal {
    enum class Kind { Text, Date, Number, Boolean };
    Kind kind = Kind::Text;
    QVariant value; // QString, QDate, qint64 or double, bool
};

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

// One node of a parsed record-selection formula.
struct FormulaNode {
    enum class Kind { Compare, And, Or, Not };
    Kind kind = Kind::Compare;
    FieldRef field; // Compare
    CompareOp op = CompareOp::Equal;
    Literal literal;                   // Compare
    std::vector<FormulaNode> children; // And, Or: two or more; Not: one
};

// Parses the subset of the report engine's selection language that this program's windows write:
// comparisons of a field with a value (=, <>, <, >, <=, >=, like), "and", "or", "not" and parentheses,
// keywords in any case. Throws BrevoroError kFormulaError naming the place of a fault.
FormulaNode parseSelectionFormula(const QString& formula);

} // namespace brevoro::report
