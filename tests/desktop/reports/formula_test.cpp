// Caller formulas against the rows they select on a fixture database, and the formulas a report refuses.
#include "common/Database.h"
#include "common/Error.h"
#include "desktop/reports/FormulaSql.h"
#include "desktop/reports/ReportTemplates.h"
#include "report_fixture_support.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace brevoro;
using namespace brevoro::report;

namespace {

// Runs record selection formulas through selectionOf and readReportRows on a fixture database and
// compares the Charge_IDs that come back; a second table holds formulas that must raise
// kFormulaError. The report type of a case picks the design, and the design's record source
// decides which field names a formula may use. FormulaOnFixture holds the database, the connection
// and the two helpers, and the parameterized classes add a table to it. The tests only read, so
// the cases of a suite can share one database.
struct FormulaCase {
    const char* name;
    qint32 rptType;
    const char* formula;
    const char* charges; // the Charge_IDs selected, ascending, space-separated
};

class FormulaOnFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // release() hands the database over to the raw static pointer, so TearDownTestSuite has to
        // delete it. Each suite built on this class runs this again and gets its own database.
        s_db = test::makeReportFixture().release();
        s_connection = new DbConnection(QStringLiteral("formula_test"));
        s_connection->open(s_db->path());
    }
    static void TearDownTestSuite() {
        // The connection goes first, while the database it has open still exists.
        delete s_connection;
        delete s_db;
    }

    // The charges a report type's rows hold for the formula.
    static QString selectedCharges(qint32 rptType, const QString& formula) {
        // The same two steps a report takes: type to design name, design name to template.
        const ReportTemplate& design = reportTemplate(templateForType(rptType));
        const QString charge = QStringLiteral("Charge_T.Charge_ID");
        // The charge number is both the one field read and the one sort key, so the list comes out
        // ascending whatever order the design itself uses. Expected lists in the tables must be
        // written in that order.
        const ReportRows rows = readReportRows(*s_connection, design.source, {charge},
                                               selectionOf(formula, design.source), {{charge}});
        QStringList ids;
        // A patient without charges still gives a row, with a null Charge_ID. Such rows are left
        // out, so an empty result means that no charge matched, not that no row came back.
        for (int row = 0; row < rows.rowCount(); ++row)
            if (!rows.isNull(row, 0))
                ids.append(rows.text(row, 0));
        return ids.join(u' ');
    }

    // Gives the error's text, or "(no error)" when the formula was accepted. That text starts none
    // of the expected messages, so an accepted formula fails its case with a readable reason. An
    // exception of another type passes through and fails the test by itself.
    static QString failure(qint32 rptType, const QString& formula) {
        try {
            selectedCharges(rptType, formula);
        } catch (const BrevoroError& e) {
            // The number is checked without stopping, so the caller still compares the
            // description.
            EXPECT_EQ(e.number(), kFormulaError);
            return e.description();
        }
        return QStringLiteral("(no error)");
    }

    static inline test::FixtureDb* s_db = nullptr;
    static inline DbConnection* s_connection = nullptr;
};

// WithParamInterface adds the table's parameter to a fixture that has none of its own.
class CallerFormula : public FormulaOnFixture, public ::testing::WithParamInterface<FormulaCase> {};

// The leading space matters: the marker in the table follows the closing quote directly, so
// '99231'<active> becomes '99231' and {Patient_T.Inactive_BT} = False and so on.
const QString kActive =
    QStringLiteral(" and {Patient_T.Inactive_BT} = False and {Visit_T.Inactive_BT} = False");

TEST_P(CallerFormula, SelectsItsCharges) {
    const FormulaCase& c = GetParam();
    QString formula = QString::fromUtf8(c.formula);
    // The table holds plain character pointers, so the shared ending is put in here. A formula
    // without the marker stays as it is.
    formula.replace(QStringLiteral("<active>"), kActive);
    EXPECT_EQ(selectedCharges(c.rptType, formula), QString::fromUtf8(c.charges)) << c.formula;
}

// Some results traced: Icd9ReportAnySlot finds 101, 110 and 200, and adding the location ICU
// leaves 101. '*ICU*' also finds charge 300 at ICU East, which '*ICU' does not. 'a100' finds
// account A100, so case does not count. In NotAndComparisons the negated part keeps visit 20 with
// charge 200, and the part after "or" adds charge 100. In QuotedTextCannotChangeTheStatement the
// doubled quote stays inside the text, so all of it is compared as a last name.
const FormulaCase kCallerFormulas[] = {
    // The main window, the details window and the charge window.
    {"CurrentSelectedPatient", 5, "{Patient_T.Patient_ID} = 1", "100 101 110"},
    {"DetailsPrintWithVisit", 5, "{Patient_T.Patient_ID} = 1 and {Visit_T.Visit_ID} = 11", "110"},
    {"ChargeWindowPrint", 5, "{Visit_T.Visit_ID} = 10", "100 101"},
    // The main window's code reports: inactive patients and visits are reported too.
    {"CptCodeReport", 4, "{lkCPT_T.CPT_Number_NV} = '99221'", "100 200 210 300"},
    {"Icd9ReportInAnySlotNarrowedByLocation", 3,
     "({lkICD_T_1.ICD_Number_NV} = '401.9' or {lkICD_T_2.ICD_Number_NV} = '401.9' or "
     "{lkICD_T_3.ICD_Number_NV} = '401.9' or {lkICD_T_4.ICD_Number_NV} = '401.9') AND {Visit_T.Location_NV} "
     "= 'ICU'",
     "101"},
    {"Icd9ReportAnySlot", 3,
     "({lkICD_T_1.ICD_Number_NV} = '401.9' or {lkICD_T_2.ICD_Number_NV} = '401.9' or "
     "{lkICD_T_3.ICD_Number_NV} = '401.9' or {lkICD_T_4.ICD_Number_NV} = '401.9')",
     "101 110 200"},
    {"CodeReportEndDateOnly", 4,
     "{lkCPT_T.CPT_Number_NV} = '99221' AND {Charge_T.Procedure_Date_SD} <= #02/01/2005#", "100 200"},
    {"CodeReportPossessiveLocation", 4,
     "{lkCPT_T.CPT_Number_NV} = '99231' AND {Visit_T.Location_NV} = 'Children''s Ward'", "110"},
    {"CodeReportAllCriteria", 4,
     "{lkCPT_T.CPT_Number_NV} = '99221' AND {Visit_T.Location_NV} = 'ICU' AND "
     "{Charge_T.Charging_Physician_NV} = 'Smith, John' AND {Charge_T.Procedure_Date_SD} >= #01/01/2005# AND "
     "{Charge_T.Procedure_Date_SD} <= #01/31/2005#",
     "100"},
    // The custom report dialog.
    {"CustomExampleBeginsWithAndCpt", 2,
     "{Patient_T.Patient_Account_NV} LIKE 'A1*' and {Charge_T.Procedure_Date_SD} >= #01/01/2005# and "
     "{Charge_T.Procedure_Date_SD} <= #01/31/2005# and {lkCPT_T.CPT_Number_NV} = '99231'<active>",
     "101"},
    {"CustomCptOnlyLeavesInactiveOut", 2, "{lkCPT_T.CPT_Number_NV} = '99221'<active>", "100 200"},
    {"CustomIcd9OnlyLeavesInactiveOut", 1,
     "({lkICD_T_1.ICD_Number_NV} = '250.00' or {lkICD_T_2.ICD_Number_NV} = '250.00' or "
     "{lkICD_T_3.ICD_Number_NV} = '250.00' or {lkICD_T_4.ICD_Number_NV} = '250.00')<active>",
     "100 101"},
    {"CustomLocationEqualsWithQuote", 0, "{Visit_T.Location_NV} = 'Children''s Ward'", "110"},
    {"CustomLocationContains", 0, "{Visit_T.Location_NV} LIKE '*ICU*'", "100 101 200 210 300"},
    {"CustomLocationEndsWith", 0, "{Visit_T.Location_NV} LIKE '*ICU'", "100 101 200 210"},
    {"CustomLastNameBeginsWithQuote", 12, "{Patient_T.Last_Name_NV} LIKE 'O''B*'", "200 210"},
    {"CustomAccountEquals", 14, "{Patient_T.Patient_Account_NV} = 'a100'", "100 101 110"},
    {"CustomAccountOfSpacesMatchesNothing", 0, "{Patient_T.Patient_Account_NV} = ' '", ""},
    {"CustomDischargeRange", 15,
     "{Visit_T.Discharge_SD} >= #01/01/2005# and {Visit_T.Discharge_SD} <= #01/31/2005#", "100 101"},
    {"CustomNoCriteria", 0, "", "100 101 110 200 210 300"},
    // A charging physician finds the charges stored under the display name and under the user name.
    {"ChargingPhysicianByDisplayName", 0, "{Charge_T.Charging_Physician_NV} = 'Smith, John'", "100 101 200"},
    {"ChargingPhysicianByUserName", 0, "{Charge_T.Charging_Physician_NV} = 'jsmith'", "100 101 200"},
    {"ChargingPhysicianWithoutNames", 0, "{Charge_T.Charging_Physician_NV} = 'kdoe'", "110 210 300"},
    // The language itself: keywords in any case, "and" before "or", a percent sign is no wildcard.
    {"AndBindsTighterThanOr", 0,
     "{Visit_T.Visit_ID} = 11 OR {Visit_T.Visit_ID} = 10 AND {Charge_T.Charge_ID} > 100", "101 110"},
    {"NotAndComparisons", 0, "not ({Visit_T.Visit_ID} <> 20) or {Charge_T.Charge_ID} < 101", "100 200"},
    {"LikeTakesPercentLiterally", 0, "{Visit_T.Location_NV} like '%'", ""},
    {"QuotedTextCannotChangeTheStatement", 0, "{Patient_T.Last_Name_NV} = 'x'' OR 1=1 --'", ""},
};

void PrintTo(const FormulaCase& c, std::ostream* os) {
    *os << c.name;
}

std::string caseName(const ::testing::TestParamInfo<FormulaCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Callers, CallerFormula, ::testing::ValuesIn(kCallerFormulas), caseName);

// Patient 4 has no charges. The row must survive the joins, because the charge report prints such
// a patient with a line saying so.
TEST_F(FormulaOnFixture, PatientWithoutChargesStaysInTheChargeReport) {
    const ReportTemplate& design = reportTemplate(templateForType(5));
    const ReportRows rows =
        readReportRows(*s_connection, design.source, {QStringLiteral("Patient_T.Patient_ID")},
                       selectionOf(QStringLiteral("{Patient_T.Patient_ID} = 4"), design.source), {});
    // Stops here when no row came back, since the next line reads row 0.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, 0).toInt(), 4);
}

// The type belongs to the case because a field can be known to one design and unknown to another.
struct RefusedCase {
    const char* name;
    qint32 rptType;
    const char* formula;
    const char* message; // the start of the error's text
};

class RefusedFormula : public FormulaOnFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFormula, RaisesAFormulaError) {
    const RefusedCase& c = GetParam();
    // The whole path from formula to rows runs, so an error from any step of it is caught and
    // compared.
    const QString message = failure(c.rptType, QString::fromUtf8(c.formula));
    // Just the start is compared, which leaves the rest of the wording free. An empty expected
    // message would match any text, so every case needs one.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
}

// The first cases use names that exist in another report: lkICD_T_1 is refused in type 0 but works
// in the code reports of types 1 and 3. TrailingText has a complete comparison followed by a stray
// 20. PlainSql is refused at its very start, where a field in braces has to stand.
const RefusedCase kRefused[] = {
    {"CodeAliasInChargeReport", 0, "{lkICD_T_1.ICD_Number_NV} = '250.00'",
     "This field name is not known: {lkICD_T_1.ICD_Number_NV}"},
    {"ChargeAliasInCodeReport", 3, "{lkICD_T.ICD_Number_NV} = '250.00'",
     "This field name is not known: {lkICD_T.ICD_Number_NV}"},
    {"ModifierInCodeReport", 4, "{lkModifier_T.Modifier_Number_NV} = '25'",
     "This field name is not known: {lkModifier_T.Modifier_Number_NV}"},
    {"UnknownColumn", 5, "{Patient_T.Nickname_NV} = 'x'",
     "This field name is not known: {Patient_T.Nickname_NV}"},
    {"TextForANumber", 5, "{Patient_T.Patient_ID} = '1'", "The value compared with {Patient_T.Patient_ID}"},
    {"NumberForAText", 0, "{Visit_T.Location_NV} = 12", "The value compared with {Visit_T.Location_NV}"},
    {"NotADate", 0, "{Charge_T.Procedure_Date_SD} >= #13/45/2005#",
     "Error in the record selection formula: \"13/45/2005\""},
    {"MissingValue", 5,
     "{Patient_T.Patient_ID} = ", "Error in the record selection formula: A value is expected"},
    {"UnclosedText", 0, "{Visit_T.Location_NV} = 'ICU",
     "Error in the record selection formula: The closing quote"},
    {"UnclosedParenthesis", 0, "({Visit_T.Visit_ID} = 10",
     "Error in the record selection formula: A closing parenthesis"},
    {"TrailingText", 0, "{Visit_T.Visit_ID} = 10 20",
     "Error in the record selection formula: The remaining text"},
    {"PlainSql", 0, "1=1; DROP TABLE Patient_T", "Error in the record selection formula: A field in braces"},
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

std::string refusedName(const ::testing::TestParamInfo<RefusedCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Formulas, RefusedFormula, ::testing::ValuesIn(kRefused), refusedName);

} // namespace
