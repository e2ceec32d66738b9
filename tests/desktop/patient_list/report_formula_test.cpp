/*
 * Pins down the exact selection formulas built from report criteria and the numbers of the report
 * types. A table of named cases feeds one parameterised test that compares whole strings, so
 * spacing, the case of "AND" and "or", and the order of the terms all count. Separate tests cover
 * the ICD group followed by a start date, the type numbers and the formula for one patient.
 */
#include "desktop/patient_list/ReportFormula.h"

#include <gtest/gtest.h>

using brevoro::CodeReportCriteria;
namespace rf = brevoro::reportformula;

namespace {

// The criteria are filled by position: code type, code, location, charging physician, start date,
// end date.
struct FormulaCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    CodeReportCriteria criteria;
    const char* formula;
};

const QString kIcdGroup =
    QStringLiteral("({lkICD_T_1.ICD_Number_NV} = '250.00' or {lkICD_T_2.ICD_Number_NV} = "
                   "'250.00' or {lkICD_T_3.ICD_Number_NV} = '250.00' or "
                   "{lkICD_T_4.ICD_Number_NV} = '250.00')");

class CodeReportFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(CodeReportFormula, IsBuiltTermByTerm) {
    EXPECT_EQ(rf::codeReport(GetParam().criteria), QString::fromUtf8(GetParam().formula));
}

using T = CodeReportCriteria::CodeType;
// The cases also fix the trimming: " 99223 " is compared as '99223', and a location of two blanks
// adds no term at all. An apostrophe inside a value is doubled so that it does not end the quoted
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeReportFormula,
    testing::Values(
        FormulaCase{"CptCodeAlone", {T::Cpt, " 99223 ", "", "", "", ""}, "{lkCPT_T.CPT_Number_NV} = '99223'"},
        FormulaCase{"IcdCodeAndLocation",
                    {T::Icd9, "250.00", "North Wing", "", "", ""},
                    "({lkICD_T_1.ICD_Number_NV} = '250.00' or {lkICD_T_2.ICD_Number_NV} = '250.00' or "
                    "{lkICD_T_3.ICD_Number_NV} = '250.00' or {lkICD_T_4.ICD_Number_NV} = '250.00') AND "
                    "{Visit_T.Location_NV} = 'North Wing'"},
        FormulaCase{"QuotesAreDoubled",
                    {T::Cpt, "99'1", "St. Mary's", "O'Neil, Pat", "", ""},
                    "{lkCPT_T.CPT_Number_NV} = '99''1' AND {Visit_T.Location_NV} = 'St. Mary''s' AND "
                    "{Charge_T.Charging_Physician_NV} = 'O''Neil, Pat'"},
        FormulaCase{"EndDateAlone",
                    {T::Cpt, "99223", "  ", "", "", " 03/31/2005 "},
                    "{lkCPT_T.CPT_Number_NV} = '99223' AND {Charge_T.Procedure_Date_SD} <= #03/31/2005#"},
        FormulaCase{
            "EveryCriterionInOrder",
            {T::Cpt, "99223", "North", "Dr Demo", "03/01/2005", "03/31/2005"},
            "{lkCPT_T.CPT_Number_NV} = '99223' AND {Visit_T.Location_NV} = 'North' AND "
            "{Charge_T.Charging_Physician_NV} = 'Dr Demo' AND {Charge_T.Procedure_Date_SD} >= #03/01/2005# "
            "AND {Charge_T.Procedure_Date_SD} <= #03/31/2005#"}),
    [](const testing::TestParamInfo<FormulaCase>& info) { return std::string(info.param.name); });

// Without the parentheses the date would limit only the fourth ICD comparison.
TEST(CodeReportFormula, IcdGroupIsParenthesisedBeforeTheStartDate) {
    const CodeReportCriteria c{T::Icd9, "250.00", "", "", "01/01/2005", ""};
    EXPECT_EQ(rf::codeReport(c), kIcdGroup + " AND {Charge_T.Procedure_Date_SD} >= #01/01/2005#");
}

TEST(ReportTypes, CptIsFourIcdIsThreePatientFormulaNamesTheId) {
    EXPECT_EQ(rf::codeReportType(T::Cpt), 4);
    EXPECT_EQ(rf::codeReportType(T::Icd9), 3);
    EXPECT_EQ(rf::patientReport(40123), QStringLiteral("{Patient_T.Patient_ID} = 40123"));
}

} // namespace
