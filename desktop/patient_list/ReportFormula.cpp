/*
 * Turns report criteria into the text of a record-selection formula. codeReport starts with the
 * code term and adds one comparison for each optional value that is not blank, while patientReport
 * selects by a single id. Text and date values pass through the literal helpers before term joins
 * field, operator and value.
 */
#include "desktop/patient_list/ReportFormula.h"

#include <QStringList>

namespace brevoro::reportformula {

// O'Brien becomes 'O''Brien', so a quote inside the value does not end the literal early.
QString stringLiteral(const QString& value) {
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString dateLiteral(const QString& value) {
    return QLatin1Char('#') + value + QLatin1Char('#');
}

namespace {
QString term(const QString& field, const QString& op, const QString& literal) {
    return field + QLatin1Char(' ') + op + QLatin1Char(' ') + literal;
}

} // namespace

QString codeTerm(CodeReportCriteria::CodeType type, const QString& code) {
    const QString literal = stringLiteral(code);
    if (type == CodeReportCriteria::CodeType::Cpt)
        return term(QStringLiteral("{lkCPT_T.CPT_Number_NV}"), QStringLiteral("="), literal);
    // The code may stand in any of the four ICD slots; the group keeps the later terms narrowing all four.
    QStringList slotTerms;
    for (int slot = 1; slot <= 4; ++slot)
        slotTerms.append(
            term(QStringLiteral("{lkICD_T_%1.ICD_Number_NV}").arg(slot), QStringLiteral("="), literal));
    return QLatin1Char('(') + slotTerms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The code term is present even when the code is blank; the other criteria are left out when
// trimming empties them. With CPT code 99213 and location Main alone, the result is
// {lkCPT_T.CPT_Number_NV} = '99213' AND {Visit_T.Location_NV} = 'Main'.
QString codeReport(const CodeReportCriteria& criteria) {
    QStringList terms{codeTerm(criteria.codeType, criteria.code.trimmed())};
    const QString location = criteria.location.trimmed();
    if (!location.isEmpty())
        terms.append(
            term(QStringLiteral("{Visit_T.Location_NV}"), QStringLiteral("="), stringLiteral(location)));
    const QString physician = criteria.chargingPhysician.trimmed();
    if (!physician.isEmpty())
        terms.append(term(QStringLiteral("{Charge_T.Charging_Physician_NV}"), QStringLiteral("="),
                          stringLiteral(physician)));
    // Start and end are independent, so either may bound the range alone, and both comparisons
    // include the named day.
    const QString start = criteria.startDate.trimmed();
    if (!start.isEmpty())
        terms.append(
            term(QStringLiteral("{Charge_T.Procedure_Date_SD}"), QStringLiteral(">="), dateLiteral(start)));
    const QString end = criteria.endDate.trimmed();
    if (!end.isEmpty())
        terms.append(
            term(QStringLiteral("{Charge_T.Procedure_Date_SD}"), QStringLiteral("<="), dateLiteral(end)));
    return terms.join(QStringLiteral(" AND "));
}

QString patientReport(qint64 patientId) {
    return QStringLiteral("{Patient_T.Patient_ID} = ") + QString::number(patientId);
}

// Pass the same type that the formula was built with, since codeTerm picks its tables by it.
int codeReportType(CodeReportCriteria::CodeType type) {
    return type == CodeReportCriteria::CodeType::Cpt ? 4 : 3;
}

} // namespace brevoro::reportformula
