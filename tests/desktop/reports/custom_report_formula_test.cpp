// The custom report dialog's criteria turned into the formula and report type it hands on.
#include "desktop/reports/CustomReportFormula.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brevoro;
using Target = CustomReportRequest::Target;

namespace {

// Turns sets of dialog criteria into requests with customreport::build and compares target, report
// type and formula with the expected ones. Each case's fill function changes just the fields it is
// about on a default-constructed CustomReportCriteria. The formula is compared as exact text, so
// spacing, letter case and the order of the conditions count. No formula is run here, and the case
// names become the test names.
struct CustomCase {
    const char* name;
    std::function<void(CustomReportCriteria&)> fill;
    Target target;
    qint32 rptType;
    const char* formula;
};

// googletest finds this overload through the argument's type and shows the case's name in a
// failure instead of the bytes of the struct.
void PrintTo(const CustomCase& c, std::ostream* os) {
    *os << c.name;
}

class CustomReport : public ::testing::TestWithParam<CustomCase> {};

TEST_P(CustomReport, BuildsTheFormulaItHandsOn) {
    const CustomCase& c = GetParam();
    CustomReportCriteria criteria;
    c.fill(criteria);
    const CustomReportRequest request = customreport::build(criteria);
    EXPECT_EQ(request.target, c.target);
    // When nothing is to be opened, the case's type and formula are not compared.
    if (c.target == Target::Nothing)
        return;
    EXPECT_EQ(request.rptType, c.rptType);
    EXPECT_EQ(request.formula.toStdString(), c.formula);
}

const CustomCase kCases[] = {
    {"NoCriteriaGoesToPrintOptionsEmpty", [](CustomReportCriteria&) {}, Target::PrintOptions, 0, ""},
    {"Example",
     [](CustomReportCriteria& c) {
         // The second value picks the comparison: 0 is equals, 1 begins with (LIKE '12*'), 2 ends
         // with, 3 contains.
         c.account = {"12", 1};
         c.procedureStart = "01/01/2005";
         c.procedureEnd = "01/31/2005";
         // A charge code brings the viewer, type 2 and the two Inactive_BT conditions at the end.
         c.chargeCode = "c";
     },
     Target::Viewer, 2,
     "{Patient_T.Patient_Account_NV} LIKE '12*' and {Charge_T.Procedure_Date_SD} >= #01/01/2005# and "
     "{Charge_T.Procedure_Date_SD} <= #01/31/2005# and {lkCPT_T.CPT_Number_NV} = 'c' and "
     "{Patient_T.Inactive_BT} = "
     "False and {Visit_T.Inactive_BT} = False"},
    {"OnlyCptCode", [](CustomReportCriteria& c) { c.chargeCode = "c"; }, Target::Viewer, 2,
     "{lkCPT_T.CPT_Number_NV} = 'c' and {Patient_T.Inactive_BT} = False and {Visit_T.Inactive_BT} = False"},
    {"OnlyIcd9Code",
     [](CustomReportCriteria& c) {
         c.chargeCode = "250.00";
         // Charge type 1 looks for the code in all four ICD-9 places. The parentheses keep the
         // "or" list together before the "and" conditions.
         c.chargeType = 1;
     },
     Target::Viewer, 1,
     "({lkICD_T_1.ICD_Number_NV} = '250.00' or {lkICD_T_2.ICD_Number_NV} = '250.00' or "
     "{lkICD_T_3.ICD_Number_NV} = "
     "'250.00' or {lkICD_T_4.ICD_Number_NV} = '250.00') and {Patient_T.Inactive_BT} = False and "
     "{Visit_T.Inactive_BT} = False"},
    {"LocationEqualsWithQuote",
     [](CustomReportCriteria& c) {
         c.location = {"Children's Ward", 0};
     },
     Target::PrintOptions, 0, "{Visit_T.Location_NV} = 'Children''s Ward'"},
    {"LocationContains",
     [](CustomReportCriteria& c) {
         c.location = {"ICU", 3};
     },
     Target::PrintOptions, 0, "{Visit_T.Location_NV} LIKE '*ICU*'"},
    {"LocationEndsWith",
     [](CustomReportCriteria& c) {
         c.location = {"ICU", 2};
     },
     Target::PrintOptions, 0, "{Visit_T.Location_NV} LIKE '*ICU'"},
    {"LastNameBeginsWithQuote",
     [](CustomReportCriteria& c) {
         c.lastName = {"O'B", 1};
     },
     Target::PrintOptions, 0, "{Patient_T.Last_Name_NV} LIKE 'O''B*'"},
    {"SpacesInATextBoxCount",
     [](CustomReportCriteria& c) {
         c.account = {"  ", 0};
         // Blank text gives no condition for the physician, though the two spaces in the account
         // do.
         c.chargingPhysician = "   ";
     },
     Target::PrintOptions, 0, "{Patient_T.Patient_Account_NV} = '  '"},
    {"TypedModeLeavesTheCriterionOut",
     [](CustomReportCriteria& c) {
         // Mode -1 drops the account although its text is filled in.
         c.account = {"A1", -1};
         c.lastName = {"Able", 0};
     },
     Target::PrintOptions, 0, "{Patient_T.Last_Name_NV} = 'Able'"},
    {"AllCriteriaInOrderCondensed",
     [](CustomReportCriteria& c) {
         c.account = {"A", 0};
         c.lastName = {"B", 1};
         c.location = {"C", 2};
         c.dischargeStart = "12/15/2005";
         c.dischargeEnd = "01/10/2006";
         c.chargingPhysician = " Smith, John ";
         c.procedureStart = "02/01/2005";
         // The start lies after the end, and both dates enter the formula as given.
         c.procedureEnd = "01/01/2005";
         // Without a charge code, condensed changes type 0 to 14.
         c.condensed = true;
     },
     Target::PrintOptions, 14,
     "{Patient_T.Patient_Account_NV} = 'A' and {Patient_T.Last_Name_NV} LIKE 'B*' and {Visit_T.Location_NV} "
     "LIKE "
     "'*C' and {Visit_T.Discharge_SD} >= #12/15/2005# and {Visit_T.Discharge_SD} <= #01/10/2006# and "
     "{Charge_T.Charging_Physician_NV} = ' Smith, John ' and {Charge_T.Procedure_Date_SD} >= #02/01/2005# "
     "and "
     "{Charge_T.Procedure_Date_SD} <= #01/01/2005#"},
    {"CondensedHasNoEffectWithACode",
     [](CustomReportCriteria& c) {
         c.chargeCode = "99221";
         c.condensed = true;
     },
     Target::Viewer, 2,
     "{lkCPT_T.CPT_Number_NV} = '99221' and {Patient_T.Inactive_BT} = False and {Visit_T.Inactive_BT} = "
     "False"},
    {"CodeWithoutChargeTypeDoesNothing",
     [](CustomReportCriteria& c) {
         c.chargeCode = "99221";
         c.chargeType = -1;
     },
     Target::Nothing, 0, ""},
};

// googletest accepts just letters, digits and underscores here, and each name must be unique
// within the table.
std::string caseName(const ::testing::TestParamInfo<CustomCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Criteria, CustomReport, ::testing::ValuesIn(kCases), caseName);

} // namespace
