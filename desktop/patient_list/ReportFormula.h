#pragma once

#include <QString>

namespace brevoro {

// The criteria of a code report as the code-report dialog returns them; empty texts are not used.
struct CodeReportCriteria {
    enum class CodeType { Cpt = 0, Icd9 = 1 };
    CodeType codeType = CodeType::Cpt;
    QString code;
    QString location;
    QString chargingPhysician;
    QString startDate; // the dialog's short date text
    QString endDate;
};

// Builds the report engine's record-selection formulas of the main window's Reports menu. The formula
// language is the report engine's own: text values become quoted literals, never bound parameters.
namespace reportformula {

// 'text' with every single quote doubled.
QString stringLiteral(const QString& value);
// #date# from the dialog's trimmed date text.
QString dateLiteral(const QString& value);

// The code term: the CPT code, or the ICD-9 code in any of the four slots (in parentheses, so that terms
// joined after it narrow all four).
QString codeTerm(CodeReportCriteria::CodeType type, const QString& code);
// The code term, then location, charging physician, start and end date, joined by " AND ".
// Every value is trimmed first.
QString codeReport(const CodeReportCriteria& criteria);
// "{Patient_T.Patient_ID} = <id>"
QString patientReport(qint64 patientId);

// The report type that shows a code report of that kind.
int codeReportType(CodeReportCriteria::CodeType type);

} // namespace reportformula
} // namespace brevoro
