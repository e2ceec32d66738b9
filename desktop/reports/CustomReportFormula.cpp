/*
 * Builds the selection formula of a custom report and picks its destination. Each criterion that
 * is filled in adds one clause to a Formula, in a fixed order, and a blank one adds nothing. The
 * charge code then decides the route: without it the formula leaves as it is, with it the code
 * term and the active filter are added last.
 */
#include "desktop/reports/CustomReportFormula.h"

#include "patient_list/ReportFormula.h"

namespace brevoro::customreport {

namespace {

// Joins clauses with " and ", as the dialog adds them one by one.
class Formula {
public:
    // The joiner goes in only when text is already there, so one clause stands alone and a, b, c
    // become "a and b and c".
    void add(const QString& clause) {
        if (!m_text.isEmpty())
            m_text += QStringLiteral(" and ");
        m_text += clause;
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The mode decides where the star goes: text 12 gives the pattern 12* in mode 1, *12 in mode 2 and
// *12* in mode 3. Mode 0 uses = and adds no star.
void addMatch(Formula& formula, const QString& field, const CustomReportCriteria::Match& match) {
    if (match.text.isEmpty())
        return;
    const QString& t = match.text;
    const QString star = QStringLiteral("*");
    switch (match.mode) {
    case 0:
        formula.add(field + QStringLiteral(" = ") + reportformula::stringLiteral(t));
        return;
    case 1:
        formula.add(field + QStringLiteral(" LIKE ") + reportformula::stringLiteral(t + star));
        return;
    case 2:
        formula.add(field + QStringLiteral(" LIKE ") + reportformula::stringLiteral(star + t));
        return;
    case 3:
        formula.add(field + QStringLiteral(" LIKE ") + reportformula::stringLiteral(star + t + star));
        return;
    default:
        return; // no mode chosen: the criterion is left out
    }
}

// Start and end are added separately, so leaving one blank gives a range that is open on that
// side. With >= and <= both end dates belong to the range.
void addDate(Formula& formula, const QString& field, const QString& op, const QString& date) {
    if (!date.isEmpty())
        formula.add(field + u' ' + op + u' ' + reportformula::dateLiteral(date));
}

} // namespace

// The added text begins with " and ", so formula must already hold at least one clause.
QString AppendActiveFilter(const QString& formula) {
    return formula + QStringLiteral(" and {Patient_T.Inactive_BT} = False and {Visit_T.Inactive_BT} = False");
}

CustomReportRequest build(const CustomReportCriteria& c) {
    Formula formula;
    addMatch(formula, QStringLiteral("{Patient_T.Patient_Account_NV}"), c.account);
    addMatch(formula, QStringLiteral("{Patient_T.Last_Name_NV}"), c.lastName);
    addMatch(formula, QStringLiteral("{Visit_T.Location_NV}"), c.location);
    addDate(formula, QStringLiteral("{Visit_T.Discharge_SD}"), QStringLiteral(">="), c.dischargeStart);
    addDate(formula, QStringLiteral("{Visit_T.Discharge_SD}"), QStringLiteral("<="), c.dischargeEnd);
    // Trimming serves only the test for a blank name; the clause gets the text as it was given.
    if (!c.chargingPhysician.trimmed().isEmpty())
        formula.add(QStringLiteral("{Charge_T.Charging_Physician_NV} = ") +
                    reportformula::stringLiteral(c.chargingPhysician));
    addDate(formula, QStringLiteral("{Charge_T.Procedure_Date_SD}"), QStringLiteral(">="), c.procedureStart);
    addDate(formula, QStringLiteral("{Charge_T.Procedure_Date_SD}"), QStringLiteral("<="), c.procedureEnd);

    CustomReportRequest request;
    if (c.chargeCode.isEmpty()) {
        request.target = CustomReportRequest::Target::PrintOptions;
        // With no criterion filled in this is an empty text, which selectionCondition takes as
        // every row.
        request.formula = formula.text();
        request.rptType = c.condensed ? 14 : 0;
        return request;
    }
    // The request still has its defaults here: target Nothing, no formula and type 0.
    if (c.chargeType != 0 && c.chargeType != 1)
        return request; // a code without a charge type: nothing happens
    const auto type =
        c.chargeType == 0 ? CodeReportCriteria::CodeType::Cpt : CodeReportCriteria::CodeType::Icd9;
    // Must come before AppendActiveFilter, which needs a clause in front of its text.
    formula.add(reportformula::codeTerm(type, c.chargeCode));
    request.rptType = c.chargeType == 0 ? 2 : 1;
    request.target = CustomReportRequest::Target::Viewer;
    request.formula = AppendActiveFilter(formula.text());
    return request;
}

} // namespace brevoro::customreport
