// A practice on a database server sees the reports a practice on a file sees: every report type laid
// out from the demo data on the test server and from the same data in a file, page by page, band by band,
// text by text. Grouping, sorting without regard to case, totals, joined names and dates as text are
// where the engines could part.
#include "desktop/reports/ReportEngine.h"
#include "desktop/reports/ReportTemplates.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QDate>

#include <memory>

using namespace brevoro;
using namespace brevoro::report;

namespace {

const QDate kPrintDate(2005, 3, 8);

struct EngineCase {
    const char* name;
    qint32 rptType;
    const char* formula; // as the criteria dialogs write them; empty: every row
};

// Every page as "band:text" lines in placing order, pages apart.
QStringList pageTexts(const ReportDocument& doc) {
    QStringList pages;
    for (qsizetype p = 0; p < doc.pageCount(); ++p) {
        QStringList lines;
        for (const PlacedText& t : doc.page(p).texts)
            lines << t.band + u':' + t.text;
        pages << lines.join(u'\n');
    }
    return pages;
}

// What a handheld may leave blank, beside the demo data: a patient without a first name beside one of the
// same last name, one without a last name, a visit without an admission date and a charge without a
// procedure date. Where a sort key is blank, the engines differ unless the statement says where blanks go.
const QString kBlanks = QStringLiteral(
    "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, Inactive_BT) VALUES "
    "(90, 'H90', 'Moreno', NULL, 0), (91, 'H91', NULL, 'Kim', 0);"
    "INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, DOA_SD, Inactive_BT) VALUES "
    "(90, 90, 'Ward A', NULL, 0), (91, 90, 'Ward B', '2005-03-01', 0), (92, 91, 'Ward C', '2005-03-02', 0);"
    "INSERT INTO Charge_T (Visit_ID, CPT_ID, ICD1_ID, Procedure_Date_SD, Charging_Physician_NV) "
    "SELECT v.id, (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = '99232' AND CPT_Year_IN = 2005), "
    "(SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '486' AND ICD_Year_IN = 2005), v.day, 'Dr Demo' "
    "FROM (SELECT 90 AS id, '2005-03-03' AS day UNION ALL SELECT 90, NULL UNION ALL SELECT 91, NULL "
    "UNION ALL SELECT 92, '2005-03-02') AS v");

class ReportOnBothEngines : public ::testing::TestWithParam<EngineCase> {
protected:
    static void SetUpTestSuite() {
        if (!test::onTestServer())
            return;
        s_server = new test::FixtureDb(test::FixtureDb::WithDemo);
        // The same scripts into a file: the fixture makes a file while no test server is named.
        const QByteArray server = qgetenv("BREVORO_TEST_SERVER");
        qunsetenv("BREVORO_TEST_SERVER");
        s_file = new test::FixtureDb(test::FixtureDb::WithDemo);
        qputenv("BREVORO_TEST_SERVER", server);
        s_server->exec(kBlanks);
        s_file->exec(kBlanks);
    }
    static void TearDownTestSuite() {
        delete s_server;
        delete s_file;
        s_server = s_file = nullptr;
    }
    void SetUp() override {
        if (!test::onTestServer())
            GTEST_SKIP() << "compares a server database with a file: runs with the test server";
    }
    static inline test::FixtureDb* s_server = nullptr;
    static inline test::FixtureDb* s_file = nullptr;
};

TEST_P(ReportOnBothEngines, LaysOutTheSamePages) {
    const EngineCase& c = GetParam();
    const ReportTemplate& design = reportTemplate(templateForType(c.rptType));
    const QString formula = QString::fromUtf8(c.formula);
    const QStringList onFile = pageTexts(makeReport(s_file->path(), design, formula, kPrintDate));
    const QStringList onServer = pageTexts(makeReport(s_server->path(), design, formula, kPrintDate));
    ASSERT_FALSE(onFile.isEmpty());
    EXPECT_NE(onFile.first().count(u'\n'), 0); // more than an empty report's line
    ASSERT_EQ(onServer.size(), onFile.size());
    for (qsizetype p = 0; p < onFile.size(); ++p)
        EXPECT_EQ(onServer[p].toStdString(), onFile[p].toStdString()) << "page " << p + 1;
}

const EngineCase kCases[] = {
    {"T00_EveryPatient", 0, ""},
    {"T01_CustomIcd9AnySlot", 1,
     "({lkICD_T_1.ICD_Number_NV} = '427.31' or {lkICD_T_2.ICD_Number_NV} = '427.31' or "
     "{lkICD_T_3.ICD_Number_NV} = '427.31' or {lkICD_T_4.ICD_Number_NV} = '427.31') and "
     "{Patient_T.Inactive_BT} = False and {Visit_T.Inactive_BT} = False"},
    {"T02_CustomCptBeginsWith", 2, "{lkCPT_T.CPT_Number_NV} LIKE '992*'"},
    {"T03_Icd9EveryCharge", 3, ""},
    {"T04_CptDateRange", 4,
     "{Charge_T.Procedure_Date_SD} >= #03/01/2005# and {Charge_T.Procedure_Date_SD} <= #03/05/2005#"},
    {"T05_CurrentPatient", 5, "{Patient_T.Patient_ID} = 9"},
    {"T06_ResidentEveryPatient", 6, ""},
    {"T07_ResidentIcd9", 7, ""},
    {"T08_ResidentCpt", 8, ""},
    {"T09_ResidentIcd9ActiveOnly", 9, "{Patient_T.Inactive_BT} = False and {Visit_T.Inactive_BT} = False"},
    {"T10_ResidentCptPhysician", 10, "{Charge_T.Charging_Physician_NV} = 'HPARK'"},
    {"T11_ResidentCurrentPatient", 11, "{Patient_T.Patient_ID} = 4"},
    {"T12_OneRecordPerPageNameLowerCase", 12, "{Patient_T.Last_Name_NV} LIKE 'b*'"},
    {"T13_ResidentOneRecordPerPage", 13, ""},
    {"T14_CondensedDischargedThisYear", 14, "{Visit_T.Discharge_SD} >= #01/01/2005#"},
    {"T15_OneRecordPerPageCondensed", 15, ""},
};

std::string caseName(const ::testing::TestParamInfo<EngineCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(DemoData, ReportOnBothEngines, ::testing::ValuesIn(kCases), caseName);

} // namespace
