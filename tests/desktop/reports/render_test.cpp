// Every report type laid out on the fixture database: which texts stand on which page and band, and
// the PDF each writes; the rows a report reads; the pages a printer is asked to print.
#include "common/Database.h"
#include "common/Error.h"
#include "desktop/reports/FormulaSql.h"
#include "desktop/reports/ReportEngine.h"
#include "desktop/reports/ReportPainter.h"
#include "desktop/reports/ReportRenderer.h"
#include "desktop/reports/ReportTemplates.h"
#include "report_fixture_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace brevoro;
using namespace brevoro::report;

namespace {

// Lays out reports on fixture databases and checks the resulting documents: the texts by page and
// band, the PDF, page breaks in long reports, layout in steps while rows arrive, and the page
// range for a printer. makeReport goes from database path, design, formula and print date to a
// document; the stepwise tests feed layoutReportAsRead from a ReportRowReader and ask for pages
// one by one. Tests that paint, measure text or use a printer call guiApp first. The fixed print
// date keeps the "Printed" line in the footer the same on every run.
const QDate kPrintDate(2005, 3, 4);

// Qt allows one application object per process, so the first call creates it and later calls
// return the same one.
QGuiApplication& guiApp() {
    // The application keeps using argc and argv after its constructor returns, so they are static
    // and live as long as it does.
    static int argc = 1;
    static char name[] = "render_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv); // lives for the whole test run
    return *app;
}

// The length of pages is also the number of pages the report must have.
struct TypeCase {
    const char* name;
    qint32 rptType;
    const char* formula;
    // Per page, texts that must stand on it ("Band:text" to name the band; "!" before it: must not),
    // separated by '|'.
    std::vector<const char*> pages;
};

// One database serves all cases of the suite; each test opens it by its path and only reads it.
class ReportType : public ::testing::TestWithParam<TypeCase> {
protected:
    static void SetUpTestSuite() { s_db = test::makeReportFixture().release(); }
    static void TearDownTestSuite() { delete s_db; }
    static inline test::FixtureDb* s_db = nullptr;
};

// The part before the first colon is taken as a band when it is not empty and holds no space.
// "GroupFooter0:Patients: 2" looks for "Patients: 2" in GroupFooter0, while "Charges for this
// visit: 2" has spaces before its colon and is looked for in every band. A text such as "Charges:
// 3" therefore has to be written with its band, or "Charges" would be read as one.
bool pageHas(const ReportPage& page, const QString& expected) {
    const qsizetype colon = expected.indexOf(u':');
    const bool banded = colon > 0 && !expected.left(colon).contains(u' ');
    // Whole texts are compared, not parts of them: "ICU" does not match "North ICU".
    return banded ? page.textsOf(expected.left(colon)).contains(expected.mid(colon + 1))
                  : page.textsOf().contains(expected);
}

TEST_P(ReportType, LaysOutItsTextsPageByPage) {
    const TypeCase& c = GetParam();
    const ReportDocument doc = makeReport(s_db->path(), reportTemplate(templateForType(c.rptType)),
                                          QString::fromUtf8(c.formula), kPrintDate);
    // A wrong page count ends the test here, before the loop asks for a page that does not exist.
    ASSERT_EQ(doc.pageCount(), qsizetype(c.pages.size()));
    for (size_t p = 0; p < c.pages.size(); ++p) {
        const ReportPage page = doc.page(qsizetype(p));
        // The bar separates the expectations, so no expected text may contain one.
        for (const QString& expected : QString::fromUtf8(c.pages[p]).split(u'|')) {
            if (expected.startsWith(u'!'))
                EXPECT_FALSE(pageHas(page, expected.mid(1)))
                    << "page " << p + 1 << " has " << expected.mid(1).toStdString();
            else
                EXPECT_TRUE(pageHas(page, expected)) << "page " << p + 1 << " lacks " << expected.toStdString()
                                                     << "\n  has: " << page.textsOf().join(u'|').toStdString();
        }
        // Every page is checked for its footer, whatever its case lists. Pages count from 0 here
        // and from 1 in print.
        EXPECT_TRUE(pageHas(page, QStringLiteral("PageFooter:Page %1 of %2").arg(p + 1).arg(c.pages.size())));
        EXPECT_TRUE(pageHas(page, QStringLiteral("PageFooter:Printed 03/04/2005")));
    }
}

TEST_P(ReportType, WritesThePagesAsPdf) {
    // Painting text needs Qt's fonts, and those need the application object.
    guiApp();
    const TypeCase& c = GetParam();
    const ReportDocument doc = makeReport(s_db->path(), reportTemplate(templateForType(c.rptType)),
                                          QString::fromUtf8(c.formula), kPrintDate);
    // The directory removes itself and the PDF when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // Without a written file the checks below would have nothing to read.
    ASSERT_TRUE(writePdf(doc, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Counts the page objects in the file. The line break in the pattern matters: without it the
    // "/Type /Pages" entry of the page tree would be counted as well.
    EXPECT_EQ(pdf.count("/Type /Page\n"), qsizetype(c.pages.size()));
}

// T12 shows how the pages follow from the data: '*e*' matches Able, Cole and O'Brien but not
// Abbot, so there are three pages, and their 3, 1 and 2 charges add up to the 6 in the report
// footer on the last page. In T09 charge 110 has 486 first and 401.9 fourth; the formula asks for
// the fourth place, so the group is 401.9. T00 counts two patients because Abbot is listed without
// charges.
const TypeCase kTypes[] = {
    {"T00_MultipleRecordsPerPage",
     0,
     "{Patient_T.Patient_Account_NV} LIKE 'A1*'",
     {"PageHeader:Charge Report|PageHeader:Multiple records per page|GroupHeader0:Abbot, Al|"
      "GroupFooter0:No charges for this patient.|GroupHeader0:Able, Ann|Account # A100|DOB 02/03/1950|"
      "GroupHeader1:Admitted 01/03/2005|Discharged 01/10/2005|Location ICU|Detail:01/05/2005|Detail:CPT "
      "99221|"
      "Detail:First hospital day|Detail:Smith, John|Detail:ICD-9 250.00  Diabetes|Detail:Modifier 25  "
      "Separate service|"
      "Detail:ICD-9 401.9  Hypertension|GroupFooter1:Charges for this visit: 2|Location Children's Ward|"
      "GroupFooter0:Charges for this patient: 3|ReportFooter:Patients: 2|ReportFooter:Visits: 2|"
      "ReportFooter:Charges: 3"}},
    {"T01_CustomIcd9",
     1,
     "({lkICD_T_1.ICD_Number_NV} = '401.9' or {lkICD_T_2.ICD_Number_NV} = '401.9' or "
     "{lkICD_T_3.ICD_Number_NV} = '401.9' or {lkICD_T_4.ICD_Number_NV} = '401.9') and "
     "{Patient_T.Inactive_BT} = "
     "False and {Visit_T.Inactive_BT} = False",
     // Charge 110 holds 401.9 in its fourth place: it stands under 401.9 too, not under its first code.
     {"PageHeader:ICD-9 Code Report|PageHeader:Patient|GroupHeader0:ICD-9 401.9  Hypertension|"
      "!GroupHeader0:ICD-9 486  Pneumonia|Detail:O'Brien, Pat|Detail:Able, Ann|Detail:486, 401.9|Detail:99231|"
      "GroupFooter0:Charges with this code: 3|ReportFooter:Codes: 1|ReportFooter:Charges: 3"}},
    {"T02_CustomCpt",
     2,
     "{lkCPT_T.CPT_Number_NV} = '99221' and {Patient_T.Inactive_BT} = False",
     {"PageHeader:CPT Code Report|PageHeader:ICD-9 codes|GroupHeader0:CPT 99221  First hospital day|"
      "Detail:01/05/2005|Detail:Able, Ann|Detail:A100|Detail:ICU|Detail:250.00|Detail:Smith, John|"
      "Detail:North ICU|GroupFooter0:Charges with this code: 3|GroupFooter0:Patients: "
      "2|ReportFooter:Charges: 3"}},
    {"T03_Icd9CodeReport",
     3,
     "({lkICD_T_1.ICD_Number_NV} = '486' or {lkICD_T_2.ICD_Number_NV} = '486')",
     {"GroupHeader0:ICD-9 486  Pneumonia|Detail:12/01/2005|Detail:Children's "
      "Ward|Detail:kdoe|ReportFooter:Charges: 1"}},
    {"T04_CptCodeReport",
     4,
     "{lkCPT_T.CPT_Number_NV} = '99231' AND {Visit_T.Location_NV} = 'ICU'",
     {"GroupHeader0:CPT 99231  Follow-up hospital day|Detail:01/31/2005|Detail:401.9, 250.00|Detail:jsmith|"
      "GroupFooter0:Charges with this code: 1"}},
    {"T05_CurrentSelectedPatient",
     5,
     "{Patient_T.Patient_ID} = 2",
     {"GroupHeader0:O'Brien, Pat|Account # B200|Location North ICU|Location "
      "ICU|Detail:02/01/2005|Detail:03/01/2005|"
      "Detail:ICD-9 401.9  Hypertension|GroupFooter0:Charges for this patient: 2"}},
    {"T06_Resident",
     6,
     "{Visit_T.Visit_ID} = 10",
     {"PageHeader:Resident Charge Report|GroupHeader0:Able, Ann|Detail:CPT 99231|GroupFooter1:Charges for "
      "this visit: 2"}},
    {"T07_ResidentIcd9",
     7,
     "{lkICD_T_1.ICD_Number_NV} = '250.00'",
     {"PageHeader:Resident ICD-9 Code Report|PageHeader:Charging / attending|GroupHeader0:ICD-9 250.00  "
      "Diabetes|"
      "Detail:Cole, Cy|GroupFooter0:Charges with this code: 3"}},
    {"T08_ResidentCpt",
     8,
     "{lkCPT_T.CPT_Number_NV} = '99231'",
     {"PageHeader:Resident CPT Code Report|GroupHeader0:CPT 99231  Follow-up hospital "
      "day|ReportFooter:Charges: 2"}},
    {"T09_ResidentIcd9",
     9,
     "{lkICD_T_4.ICD_Number_NV} = '401.9'",
     {"PageHeader:Resident ICD-9 Code Report|GroupHeader0:ICD-9 401.9  Hypertension|"
      "!GroupHeader0:ICD-9 486  Pneumonia|ReportFooter:Charges: 1"}},
    {"T10_ResidentCpt",
     10,
     "{Charge_T.Charge_ID} = 300",
     {"PageHeader:Resident CPT Code Report|Detail:ICU East"}},
    {"T11_ResidentModal",
     11,
     "{Patient_T.Patient_ID} = 3",
     {"PageHeader:Resident Charge Report|GroupHeader0:Cole, Cy|Location ICU East|Detail:kdoe"}},
    {"T12_OneRecordPerPage",
     12,
     "{Patient_T.Last_Name_NV} LIKE '*e*'",
     {"PageHeader:One record per page|GroupHeader0:Able, Ann|GroupFooter0:Charges for this patient: 3",
      "GroupHeader0:Cole, Cy|GroupFooter0:Charges for this patient: 1",
      "GroupHeader0:O'Brien, Pat|GroupFooter0:Charges for this patient: 2|ReportFooter:Patients: "
      "3|ReportFooter:Charges: 6"}},
    {"T13_ResidentOneRecordPerPage",
     13,
     "{Visit_T.Inactive_BT} = False and {Patient_T.Inactive_BT} = False",
     {"PageHeader:Resident Charge Report|GroupHeader0:Able, Ann",
      "GroupHeader0:O'Brien, Pat|ReportFooter:Patients: 2"}},
    {"T14_Condensed",
     14,
     "{Charge_T.Charging_Physician_NV} = 'jsmith'",
     {"PageHeader:Multiple records per page, condensed|PageHeader:Description|PageHeader:ICD-9 codes|"
      "GroupHeader0:Able, Ann|Detail:99221|Detail:First hospital day|Detail:250.00|Detail:25|Detail:401.9, "
      "250.00|"
      "Detail:jsmith|GroupHeader0:O'Brien, Pat|ReportFooter:Charges: 3"}},
    {"T15_OneRecordPerPageCondensed",
     15,
     "{Charge_T.Procedure_Date_SD} >= #02/01/2005#",
     {"PageHeader:One record per page, condensed|GroupHeader0:Able, Ann|Detail:12/01/2005",
      "GroupHeader0:Cole, Cy|Detail:03/02/2005",
      "GroupHeader0:O'Brien, Pat|Detail:02/01/2005|Detail:03/01/2005"}},
};

void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.name;
}

std::string typeName(const ::testing::TestParamInfo<TypeCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ReportType, ::testing::ValuesIn(kTypes), typeName);

// ---- pagination on a longer report ----------------------------------------------------------------

class LongReport : public ::testing::Test {
protected:
    // Builds a database with the given numbers of patients, visits per patient and charges per
    // visit, and lays out all of it, since the formula is empty. The database is gone when this
    // returns, so the tests count on a document that needs no further reading.
    static ReportDocument chargeReport(int patients, int chargesEach, qint32 rptType, int visitsEach = 1) {
        test::FixtureDb db(test::FixtureDb::SchemaOnly);
        db.exec(QStringLiteral(
            "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV) VALUES (2, '99231', 'Visit')"));
        QStringList sql;
        for (int p = 1; p <= patients; ++p) {
            // The number in the name is padded to two digits, so that sorting by name gives the
            // order of the numbers: Name02 comes before Name10.
            sql << QStringLiteral("INSERT INTO Patient_T (Patient_ID, Last_Name_NV, First_Name_NV) VALUES "
                                  "(%1, 'Name%2', 'P')")
                       .arg(p)
                       .arg(p, 2, 10, QLatin1Char('0'));
            for (int v = 0; v < visitsEach; ++v) {
                // Patient 2 gets visits 200, 201 and so on. The numbers stay unique up to 100
                // visits per patient.
                const int visit = p * 100 + v;
                // The day runs from 01 to 28 and then starts again, so every date is valid however
                // many visits are asked for.
                sql << QStringLiteral(
                           "INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV, DOA_SD) VALUES "
                           "(%1, %2, 'Ward', '2005-01-%3')")
                           .arg(visit)
                           .arg(p)
                           .arg(v % 28 + 1, 2, 10, QLatin1Char('0'));
                // Charge_ID is left to the database, which numbers the charges itself.
                for (int c = 0; c < chargesEach; ++c)
                    sql << QStringLiteral("INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, "
                                          "Procedure_Date_SD) VALUES (%1, 2, 1, 1, '2005-01-%2')")
                               .arg(visit)
                               .arg(c % 28 + 1, 2, 10, QLatin1Char('0'));
            }
        }
        db.exec(sql.join(u';'));
        return makeReport(db.path(), reportTemplate(templateForType(rptType)), QString(), kPrintDate);
    }
};

TEST_F(LongReport, RepeatsHeadersAndNumbersEveryPage) {
    const ReportDocument doc = chargeReport(1, 80, 0);
    // Three pages guarantee one in the middle that neither begins nor ends the report.
    ASSERT_GE(doc.pageCount(), 3);
    const QString total = QString::number(doc.pageCount());
    for (qsizetype p = 0; p < doc.pageCount(); ++p) {
        const ReportPage page = doc.page(p);
        EXPECT_EQ(page.textsOf(QStringLiteral("PageHeader")).first(), QStringLiteral("Charge Report"));
        // The patient and its visit continue on every page, so their headers stand again at its top.
        EXPECT_TRUE(page.textsOf(QStringLiteral("GroupHeader0")).contains(QStringLiteral("Name01, P")));
        EXPECT_TRUE(page.textsOf(QStringLiteral("GroupHeader1")).contains(QStringLiteral("Location Ward")));
        EXPECT_TRUE(page.textsOf(QStringLiteral("PageFooter"))
                        .contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(total)));
        // No text may reach into the lowest 36 units of the page; the 0.01 absorbs rounding in the
        // coordinates.
        for (const PlacedText& t : page.texts)
            EXPECT_LE(t.rect.bottom(), doc.pageSize().height() - 36 + 0.01) << t.text.toStdString();
    }
    EXPECT_TRUE(
        doc.page(doc.pageCount() - 1).textsOf(QStringLiteral("ReportFooter")).contains(QStringLiteral("Charges: 80")));
    // Added up over the pages, exactly 80 lines prove that no charge was lost or laid out twice at
    // a page break.
    int details = 0;
    for (qsizetype p = 0; p < doc.pageCount(); ++p)
        details += int(doc.page(p).textsOf(QStringLiteral("Detail")).count(QStringLiteral("CPT 99231")));
    EXPECT_EQ(details, 80);
}

TEST_F(LongReport, CondensedKeepsOneLinePerChargeAndNeverOrphansAHeader) {
    // 30 patients with 3 charges each make the 90 detail lines expected below.
    const ReportDocument doc = chargeReport(30, 3, 14);
    int details = 0;
    for (qsizetype p = 0; p < doc.pageCount(); ++p) {
        const ReportPage page = doc.page(p);
        details += int(page.textsOf(QStringLiteral("Detail")).count(QStringLiteral("99231")));
        // A page never ends with a patient header whose charges start on the next page.
        const QList<PlacedText>& texts = page.texts;
        // Walks back from the end of the page over the footer texts to the last text of the body,
        // checks that one and stops. This relies on the page holding its texts in the order they
        // were placed, with the footer last.
        for (qsizetype i = texts.size() - 1; i >= 0; --i) {
            if (texts[i].band == QLatin1String("PageFooter"))
                continue;
            EXPECT_NE(texts[i].band, QStringLiteral("GroupHeader1")) << texts[i].text.toStdString();
            break;
        }
    }
    EXPECT_EQ(details, 90);
    EXPECT_TRUE(
        doc.page(doc.pageCount() - 1).textsOf(QStringLiteral("ReportFooter")).contains(QStringLiteral("Patients: 30")));
}

TEST_F(LongReport, EveryPageNamesThePatientAndVisitItsChargesBelongTo) {
    // 2 patients with 12 visits of 3 charges give 72 charges and many short groups, so page breaks
    // can fall between visits as well as inside them.
    const ReportDocument doc = chargeReport(2, 3, 0, 12);
    ASSERT_GE(doc.pageCount(), 3);
    for (qsizetype p = 0; p < doc.pageCount(); ++p) {
        const ReportPage page = doc.page(p);
        // A page without charges, such as one that holds just closing totals, needs no headers.
        if (page.textsOf(QStringLiteral("Detail")).isEmpty())
            continue;
        EXPECT_FALSE(page.textsOf(QStringLiteral("GroupHeader0")).isEmpty()) << "page " << p + 1;
        EXPECT_FALSE(page.textsOf(QStringLiteral("GroupHeader1")).isEmpty()) << "page " << p + 1;
    }
}

// ---- laying out as the rows are read ----------------------------------------------------------------

// A page as comparable lines: each text with its band and place, then each rule.
QStringList pageLines(const ReportPage& page) {
    // The lines keep the order in which the page holds its texts and rules, so comparing two pages
    // compares that order too.
    QStringList lines;
    for (const PlacedText& t : page.texts)
        lines << QStringLiteral("%1:%2 @%3,%4 %5x%6%7%8")
                     .arg(t.band, t.text)
                     .arg(t.rect.x())
                     .arg(t.rect.y())
                     .arg(t.rect.width())
                     .arg(t.rect.height())
                     .arg(t.bold ? QStringLiteral(" bold") : QString(), t.alignRight ? QStringLiteral(" right") : QString());
    // Rules follow all texts, with their end points in place of a rectangle.
    for (const QLineF& l : page.lines)
        lines << QStringLiteral("rule %1,%2 %3,%4").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
    return lines;
}

// The page-number line shows the count of pages only once every page is laid out.
QStringList withoutPageCount(QStringList lines) {
    // Works on lines from pageLines, which start with the band. "PageFooter:Page 3 of 12 @36,…"
    // becomes "PageFooter:Page 3 @36,…", and its place and size are still compared.
    static const QRegularExpression count(QStringLiteral("^(PageFooter:Page \\d+) of \\d+"));
    for (QString& line : lines)
        line.replace(count, QStringLiteral("\\1"));
    return lines;
}

// Holds a database large enough for several pages in every design, with one open connection for
// all tests of a suite. The parameterized class below is a suite of its own and fills its own
// database.
class ManyCharges : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_db = new test::FixtureDb(test::FixtureDb::SchemaOnly);
        test::fillManyCharges(*s_db);
        s_connection = new DbConnection(QStringLiteral("many_charges"));
        s_connection->open(s_db->path());
    }
    static void TearDownTestSuite() {
        // The connection is closed before its database goes, and the null pointers leave nothing
        // stale for the next suite that uses them.
        delete s_connection;
        delete s_db;
        s_connection = nullptr;
        s_db = nullptr;
    }
    static inline test::FixtureDb* s_db = nullptr;
    static inline DbConnection* s_connection = nullptr;
};

// The parameter is the name of a design.
class LaidOutAsRead : public ManyCharges, public ::testing::WithParamInterface<QString> {};

// Every design over the same rows, laid out at once from every row and laid out as the rows arrive a few
// at a time, a page asked for at a time: the same pages, text for text and place for place. Each page
// shown before the rest were laid out is the page printed, but for the count of pages.
TEST_P(LaidOutAsRead, GivesThePagesOfALayoutAtOnce) {
    const ReportTemplate& design = reportTemplate(GetParam());
    // An empty formula selects every row.
    const ReportSelection all = selectionOf(QString(), design.source);
    // Fields, selection and order are the same as for the reader below, so a difference between
    // the pages can come only from the way they were laid out.
    const ReportDocument atOnce = layoutReport(
        design, readReportRows(*s_connection, design.source, design.fields(), all, design.order()), kPrintDate);
    // With fewer pages the loop below would end before it had compared any early page.
    ASSERT_GE(atOnce.pageCount(), 3) << "the fixture should fill several pages";

    // The lambda below refers to this reader and to the counter, so both are declared before the
    // document that reads through them.
    ReportRowReader reader(*s_connection, design.source, design.fields(), all, design.order());
    // With this count the first call hands on at most 2 rows, the next 3, 4, 5 and 1, then 2
    // again. The uneven parts make the reads stop at changing places within groups and pages.
    int calls = 0;
    const ReportDocument asRead = layoutReportAsRead(
        design, design.fields(),
        // Rows in parts of 1, 2, 3, … 5 rows, whatever the layout asks for.
        [&](ReportRows& rows, int count) { return reader.readMore(rows, qMin(count, ++calls % 5 + 1)); },
        kPrintDate);
    // Creating the document reads nothing into pages; layout begins with the first request.
    EXPECT_EQ(asRead.pagesLaidOut(), 0);
    std::vector<QStringList> shownEarly;
    // Asks for one more page each time until the rows run out. The request that finishes the
    // report leaves the loop without recording a page, because from then on the footers carry the
    // count.
    for (qsizetype p = 1; !asRead.isLaidOut(); ++p) {
        asRead.layOutPages(p);
        if (asRead.isLaidOut())
            break;
        // A page is laid out once the next one has begun, and not much further is read for it.
        ASSERT_EQ(asRead.pagesLaidOut(), p);
        // Keeps the page as a viewer would have shown it at this moment, to compare with the
        // finished page later.
        shownEarly.push_back(withoutPageCount(pageLines(asRead.pageSoFar(p - 1))));
        EXPECT_FALSE(asRead.pageSoFar(p - 1).textsOf(QStringLiteral("PageFooter")).join(u'|').contains(u" of "))
            << "page " << p << " names a count of pages not known yet";
    }
    // At least two pages must have been seen early, or the comparison at the end would prove
    // little.
    EXPECT_GT(shownEarly.size(), 1u);
    ASSERT_EQ(asRead.pageCount(), atOnce.pageCount());
    for (qsizetype p = 0; p < atOnce.pageCount(); ++p) {
        EXPECT_EQ(pageLines(asRead.page(p)), pageLines(atOnce.page(p))) << "page " << p + 1;
        // After the layout is finished, pageSoFar and page must give the same result, with the
        // page count filled in.
        EXPECT_EQ(pageLines(asRead.pageSoFar(p)), pageLines(atOnce.page(p))) << "page " << p + 1;
        // Pages completed by the last request have no early picture to compare.
        if (size_t(p) < shownEarly.size()) {
            EXPECT_EQ(shownEarly[size_t(p)], withoutPageCount(pageLines(atOnce.page(p)))) << "page " << p + 1;
        }
    }
}

// The cases come from templateNames, so a design added to that list is tested without a change
// here. Its name becomes the test name and has to keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryDesign, LaidOutAsRead, ::testing::ValuesIn(templateNames()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

// The viewer's road: the first page laid out from the first page's rows, the rest when asked for, on a
// connection of the report's own. The count of pages and the totals are those of every row.
TEST_F(ManyCharges, OpenedReportLaysOutTheFirstPageFirstAndCountsEveryRow) {
    const ReportTemplate& design = reportTemplate(QStringLiteral("rptBrevoro30"));
    // The complete report is the yardstick for the number of pages and the footer texts.
    const ReportDocument whole = makeReport(s_db->path(), design, QString(), kPrintDate);
    const ReportDocument opened = openReport(s_db->path(), design, QString(), kPrintDate);
    // The checks that follow need a layout that is still under way.
    ASSERT_FALSE(opened.isLaidOut());
    ASSERT_GE(opened.pagesLaidOut(), 1);
    EXPECT_LT(opened.pagesLaidOut(), whole.pageCount() / 2) << "more read than the first page needs";
    // Whole texts are compared, so "Page 1 of 9" would not pass for "Page 1".
    EXPECT_TRUE(opened.pageSoFar(0).textsOf(QStringLiteral("PageFooter")).contains(QStringLiteral("Page 1")));
    // Pages count from 0, so this index is the first page not finished yet. Even if its layout has
    // begun, it must come back empty instead of half filled.
    EXPECT_TRUE(opened.pageSoFar(opened.pagesLaidOut()).texts.isEmpty()) << "a page not laid out yet shows nothing";
    // A copy shares the layout: what one lays out, the other sees.
    const ReportDocument copy = opened;
    // page needs the final count for its footer, so asking the copy for page 0 lays out the whole
    // report. The line after it sees that through the original document.
    EXPECT_EQ(copy.page(0).textsOf(QStringLiteral("PageFooter")),
              whole.page(0).textsOf(QStringLiteral("PageFooter")));
    EXPECT_TRUE(opened.isLaidOut());
    EXPECT_TRUE(opened.pageSoFar(0)
                    .textsOf(QStringLiteral("PageFooter"))
                    .contains(QStringLiteral("Page 1 of %1").arg(whole.pageCount())));
    EXPECT_TRUE(opened.page(opened.pageCount() - 1)
                    .textsOf(QStringLiteral("ReportFooter"))
                    .contains(QStringLiteral("Charges: 168")));
}

TEST(ChargeLines, BlankLinesOfAChargeCloseUp) {
    const auto db = test::makeReportFixture();
    const ReportDocument doc = makeReport(db->path(), reportTemplate(QStringLiteral("rptBrevoro30")),
                                          QStringLiteral("{Visit_T.Visit_ID} = 10"), kPrintDate);
    // Gives the top edge of the first text on page 0 that equals the one asked for. First matters:
    // the 250.00 diagnosis stands under both charges of the visit, and the one of charge 100 comes
    // first.
    const auto top = [&](const QString& text) {
        for (const PlacedText& t : doc.page(0).texts)
            if (t.text == text)
                return t.rect.top();
        // A missing text is recorded as a failure and 0 is returned, so that the remaining
        // measurements still run.
        ADD_FAILURE() << "no " << text.toStdString();
        return 0.0;
    };
    // Charge 100: no modifier and one diagnosis, so its diagnosis moves up under the CPT line and the
    // next charge follows right after it.
    EXPECT_DOUBLE_EQ(top(QStringLiteral("ICD-9 250.00  Diabetes")) - top(QStringLiteral("CPT 99221")), 11);
    // Charge 100 takes two lines of 11, and 4 more come before the next charge: 2 x 11 + 4 = 26. A
    // line kept open for the missing modifier would make the distance larger.
    EXPECT_DOUBLE_EQ(top(QStringLiteral("CPT 99231")) - top(QStringLiteral("CPT 99221")), 26);
    // Charge 101 has a modifier and two diagnoses: every line of it stays.
    EXPECT_DOUBLE_EQ(top(QStringLiteral("Modifier 25  Separate service")) - top(QStringLiteral("CPT 99231")),
                     11);
    // Two steps of 11: the CPT line, the modifier and then the first diagnosis.
    EXPECT_DOUBLE_EQ(top(QStringLiteral("ICD-9 401.9  Hypertension")) - top(QStringLiteral("CPT 99231")), 22);
}

TEST(EmptyReport, SaysThatNothingMatched) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    const ReportDocument doc = makeReport(db.path(), reportTemplate(QStringLiteral("rptCPT")),
                                          QStringLiteral("{lkCPT_T.CPT_Number_NV} = 'x'"), kPrintDate);
    // Without rows there is still one page, so the reader sees a message and a total of zero
    // instead of nothing.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page(0).textsOf().contains(noRecordsText()));
    EXPECT_TRUE(doc.page(0).textsOf().contains(QStringLiteral("Charges: 0")));
}

TEST(ReportTypes, MapToTheirDesignsAndModality) {
    const QStringList expected{"rptBrevoro30",
                               "rptICD9",
                               "rptCPT",
                               "rptICD9",
                               "rptCPT",
                               "rptBrevoro30",
                               "rptBrevoro30Resident",
                               "rptICD9Resident",
                               "rptCPTResident",
                               "rptICD9Resident",
                               "rptCPTResident",
                               "rptBrevoro30Resident",
                               "rptBrevoroOnePerPage",
                               "rptBrevoroResidentOnePerPage",
                               "rptBrevoro30Condensed",
                               "rptBrevoroOnePerPageCondensed"};
    // The position in the list is the report type. The list has 16 names, so a higher
    // kReportTypeCount needs a new entry or this loop would read past its end.
    for (qint32 type = 0; type < kReportTypeCount; ++type) {
        EXPECT_EQ(templateForType(type), expected[type]) << type;
        // Types 5 and 11 are the modal ones.
        EXPECT_EQ(isModalType(type), type == 5 || type == 11) << type;
    }
    // A type just outside the range on either side gives an empty name and no error.
    EXPECT_TRUE(templateForType(-1).isEmpty());
    EXPECT_TRUE(templateForType(16).isEmpty());
    // Every design reads only fields its record source has.
    for (const QString& name : templateNames())
        for (const QString& field : reportTemplate(name).fields()) {
            const RecordSource& source = reportTemplate(name).source;
            // The alias is the part before the first dot: Charge_T for Charge_T.Charge_ID.
            const QString alias = field.section(u'.', 0, 0);
            EXPECT_TRUE(source.find(alias) || source.findChosen(alias))
                << name.toStdString() << " " << field.toStdString();
        }
}

// ---- what a page shows -----------------------------------------------------------------------------

// The code reports on a patient with a long name, seen at a hospital with a long name: every text shows
// whole, and no text runs into its neighbour on the line.
TEST(CodeReportColumns, EveryTextShowsWholeAndApartFromItsNeighbours) {
    // The widths below are measured with real fonts, which need the application object.
    guiApp();
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    db.exec(QStringLiteral(
        "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV) VALUES (2, '99223', 'Initial hospital care');"
        "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV) VALUES (2, '250.00', 'Diabetes'), "
        "(3, '401.9', 'Hypertension'), (4, '428.0', 'Heart failure'), (5, '585.9', 'Chronic kidney disease');"
        "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV) VALUES "
        "(1, 'K20050221', 'Kowalski', 'Irena'), (2, 'W20050222', 'Wojciechowska', 'Alexandra');"
        "INSERT INTO Visit_T (Visit_ID, Patient_ID, Location_NV) VALUES (1, 1, 'Northside General Hospital'), "
        "(2, 2, 'St. Bartholomew Medical Center');"
        "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, "
        "Procedure_Date_SD, Charging_Physician_NV, Attending_NV) VALUES "
        "(1, 1, 2, 1, 3, 2, 4, 5, '2005-02-21', 'Kowalczyk, Stanislaw', 'Abernathy, Jo'), "
        "(2, 2, 2, 1, 2, 3, 1, 1, '2005-12-28', 'Smith, John', 'Doe, Kim')"));
    for (qint32 type : {3, 4}) {
        // Adds the report type to every failure inside the loop.
        SCOPED_TRACE(type);
        // 250.00 is the second diagnosis of charge 1 and the first of charge 2, and both charges
        // have CPT 99223. Either formula therefore brings both rows with their long names onto the
        // page.
        const QString formula = type == 4 ? QStringLiteral("{lkCPT_T.CPT_Number_NV} = '99223'")
                                                       : QStringLiteral("{lkICD_T_2.ICD_Number_NV} = '250.00' or "
                                                                        "{lkICD_T_1.ICD_Number_NV} = '250.00'");
        const ReportDocument doc =
            makeReport(db.path(), reportTemplate(templateForType(type)), formula, kPrintDate);
        ASSERT_EQ(doc.pageCount(), 1);
        const ReportPage page = doc.page(0);
        // Makes sure that the long names are on the page at all; without them the loops below
        // could pass with nothing to test.
        ASSERT_TRUE(page.textsOf(QStringLiteral("Detail")).contains(QStringLiteral("Northside General Hospital")));
        ASSERT_TRUE(page.textsOf(QStringLiteral("Detail")).contains(QStringLiteral("Kowalski, Irena")));
        // Where each text's ink runs on its line.
        const auto inked = [](const PlacedText& t) {
            const qreal width = shownWidth(t);
            // In a field from 100 to 160 with a text 40 wide, the ink runs from 100 to 140 when
            // aligned left and from 120 to 160 when aligned right.
            const qreal left = t.alignRight ? t.rect.right() - width : t.rect.left();
            return std::pair{left, left + width};
        };
        for (const PlacedText& t : page.texts) {
            // What is painted must equal the full text, which shows that nothing was cut to fit
            // its field.
            EXPECT_EQ(shownText(t).toStdString(), t.text.toStdString()) << t.band.toStdString();
            EXPECT_LE(t.rect.right(), doc.pageSize().width() - 36 + 0.01) << t.text.toStdString();
            for (const PlacedText& other : page.texts) {
                // Two texts share a line when their rectangles overlap in height. Rectangles that
                // merely touch belong to different lines.
                if (&other == &t || other.rect.top() >= t.rect.bottom() || t.rect.top() >= other.rect.bottom())
                    continue;
                const auto [left, right] = inked(t);
                const auto [otherLeft, otherRight] = inked(other);
                // Every pair comes up twice, once from each side, and is checked from the text on
                // the left. If both start at the same place, the check runs and fails.
                if (left <= otherLeft) {
                    // The gap has to be at least 3 units, so that neighbours can be read as
                    // separate columns.
                    EXPECT_GE(otherLeft - right, 3.0)
                        << '"' << t.text.toStdString() << "\" runs into \"" << other.text.toStdString() << '"';
                }
            }
        }
    }
}

// ---- rows ---------------------------------------------------------------------------------------------

TEST(ReportRowsCells, KeepEachTypeAndTellValuesApart) {
    ReportRows rows({QStringLiteral("a.n"), QStringLiteral("a.t"), QStringLiteral("a.mixed")});
    rows.append({qint64(7), QStringLiteral("Able"), qint64(1)});
    // The first cell is null. The last one brings a text into a column that began with the number
    // 1, so the value already stored there has to turn into text as well.
    rows.append({QVariant(), QStringLiteral("Able"), QStringLiteral("x")});
    rows.append({qint64(7), QStringLiteral("Cole"), 2.5});
    ASSERT_EQ(rows.rowCount(), 3);
    // Column names are found whatever their case.
    EXPECT_EQ(rows.index(QStringLiteral("A.T")), 1);
    EXPECT_EQ(rows.value(0, 0), QVariant(qint64(7)));
    EXPECT_TRUE(rows.isNull(1, 0));
    // A null reads as empty text, so just isNull can tell it from a text that is really empty.
    EXPECT_TRUE(rows.text(1, 0).isEmpty());
    // same takes the column first and then two rows, while value, text and isNull take the row
    // first. Column 0 holds 7, null and 7, so rows 0 and 2 agree and rows 0 and 1 do not.
    EXPECT_TRUE(rows.same(0, 0, 2));
    EXPECT_FALSE(rows.same(0, 0, 1));
    EXPECT_TRUE(rows.same(1, 0, 1));
    EXPECT_FALSE(rows.same(1, 1, 2));
    // A column that meets another type keeps its values as text.
    EXPECT_EQ(rows.text(0, 2), QStringLiteral("1"));
    EXPECT_EQ(rows.text(1, 2), QStringLiteral("x"));
    EXPECT_EQ(rows.text(2, 2), QStringLiteral("2.5"));
    EXPECT_FALSE(rows.same(2, 0, 2));
}

// A row the engine fails to give part way through (a value out of range from the fourth row on): the
// rows read before it are never taken for the whole report, neither read at once nor laid out as read.
TEST(ReportRowsRead, AFailedRowIsNeverTakenForTheEnd) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    // For charges 4 and 5 the view computes 0 - 9223372036854775807 - 1, the smallest 64-bit
    // integer. It has no positive counterpart, so SQLite's abs raises an overflow error when it
    // reaches such a row. Charges 1 to 3 simply give their own number.
    db.exec(QStringLiteral(
        "INSERT INTO Patient_T (Patient_ID, Last_Name_NV) VALUES (1, 'Able');"
        "INSERT INTO Visit_T (Visit_ID, Patient_ID) VALUES (1, 1);"
        "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID) VALUES "
        "(1, 1, 1, 1, 1), (2, 1, 1, 1, 1), (3, 1, 1, 1, 1), (4, 1, 1, 1, 1), (5, 1, 1, 1, 1);"
        "CREATE VIEW Overflow_T AS SELECT Charge_ID, CASE WHEN Charge_ID > 3 "
        "THEN abs(Charge_ID - Charge_ID - 9223372036854775807 - 1) ELSE Charge_ID END AS N FROM Charge_T"));
    DbConnection connection(QStringLiteral("failed_row"));
    connection.open(db.path());
    RecordSource source;
    source.tables = {{QStringLiteral("o"), QStringLiteral("Overflow_T")}};
    const QStringList fields{QStringLiteral("o.N")};
    // Reading at once has to throw and must not return the three good rows as the result.
    EXPECT_THROW(readReportRows(connection, source, fields, {}, {}), BrevoroError);

    // A design made by hand with a single band and no texts: reading the rows is all that is
    // tested.
    ReportTemplate design;
    design.source = source;
    Band detail;
    detail.height = 12;
    design.bands = {detail};
    // The optional lets the reader be built inside the try block, and the shared pointer captured
    // by the lambda keeps it alive as long as the lambda exists.
    const auto reader = std::make_shared<std::optional<ReportRowReader>>();
    try {
        // Must succeed, because the first three rows are good and the failing one has not been
        // asked for yet.
        reader->emplace(connection, source, fields, ReportSelection{}, QList<SortKey>{});
    } catch (const BrevoroError& e) {
        // A reader that takes in the engine's whole answer before its first row fails here already: the
        // first page would then wait for the last row.
        FAIL() << "the rows before the failing one were not handed on as they came: " << e.description().toStdString();
    }
    const ReportDocument doc = layoutReportAsRead(
        design, fields, [reader](ReportRows& rows, int count) { return (*reader)->readMore(rows, count); },
        kPrintDate);
    // The count of pages needs every row, so this request runs into the fourth row and passes its
    // error on.
    EXPECT_THROW(doc.pageCount(), BrevoroError);
    EXPECT_FALSE(doc.isLaidOut());
    // The failure has to last: a later request throws again and does not settle for the rows
    // already read.
    EXPECT_THROW(doc.page(0), BrevoroError) << "a second look takes the rows read for the whole";
}

// ---- printing -----------------------------------------------------------------------------------------

struct RangeCase {
    const char* name;
    QPrinter::PrintRange range;
    // The range as set in the print dialog, and the page the viewer is showing.
    int from, to, current;
    // The expected first and last page, counted from 1 and both printed.
    int first, last;
};

// A failing case is named by its name, not by its bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PrintRange, PrintsThePagesThePrintDialogChose) {
    guiApp();
    const RangeCase& c = GetParam();
    QPrinter printer;
    printer.setPrintRange(c.range);
    printer.setFromTo(c.from, c.to);
    // The report is taken to have 40 pages.
    EXPECT_EQ(pagesToPrint(printer, 40, c.current), std::make_pair(c.first, c.last));
}

// A range past the end is cut to the pages there are: 38 to 99 becomes 38 to 40. 0 to 0 means that
// no range was set and gives all pages. AllPages ignores its 2 to 2, and CurrentPage ignores its 1
// to 40 and prints just the page shown.
const RangeCase kRanges[] = {
    {"AllPages", QPrinter::AllPages, 2, 2, 5, 1, 40},
    {"TwoToTwo", QPrinter::PageRange, 2, 2, 5, 2, 2},
    {"PastTheEnd", QPrinter::PageRange, 38, 99, 5, 38, 40},
    {"RangeWithoutPages", QPrinter::PageRange, 0, 0, 5, 1, 40},
    {"CurrentPage", QPrinter::CurrentPage, 1, 40, 7, 7, 7},
    {"CurrentPageIsTheLast", QPrinter::CurrentPage, 1, 40, 40, 40, 40},
    {"CurrentPageIsTheFirst", QPrinter::CurrentPage, 1, 40, 1, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Dialog, PrintRange, ::testing::ValuesIn(kRanges),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

} // namespace
