#pragma once

#include "desktop/reports/RecordSource.h"
#include "desktop/reports/SelectionFormula.h"

namespace brevoro::report {

// Turns a parsed selection formula into a WHERE condition over source: every field is checked against the
// source's aliases and the tables' columns, every value becomes a bound parameter of its column's type.
// Throws BrevoroError kFormulaError for a field the report does not know ("This field name is not
// known") or a value of the wrong kind.
SqlCondition formulaToSql(const FormulaNode& formula, const RecordSource& source);

// Parses and translates a caller's formula; a blank formula selects every row.
SqlCondition selectionCondition(const QString& formula, const RecordSource& source);
// The same, with the conditions under which each of the source's chosen aliases stands for one of its
// aliases: where that alias's match column holds a value the formula looks for (compares for equality
// or likeness outside a "not").
ReportSelection selectionOf(const QString& formula, const RecordSource& source);

} // namespace brevoro::report
