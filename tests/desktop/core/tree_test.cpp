#include "CommandEnv_support.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (GCC ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using brevoro::BrevoroError;
using brevoro::deBrevoroPC;
using brevoro::PatientVisitTree;
using brevoro::test::CommandEnv;
using brevoro::test::FixtureDb;
using brevoro::test::SignalCount;

namespace {

// Patients 1 (visits 10 and 11) and 2 (none), and visit 99 of a patient that does not exist.
struct TreeEnv : CommandEnv {
    explicit TreeEnv(bool upgraded = true)
        : CommandEnv(
              FixtureDb::SchemaOnly, upgraded,
              "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, DOB_SD, "
              "Last_Update_Date_DT) "
              "VALUES (1, 'A1', 'Alvarez', '1950-02-03', '2005-03-07 08:15:00'), (2, 'B2', 'Brandt', NULL, "
              "NULL);"
              "INSERT INTO Visit_T (Visit_ID, Patient_ID, Room_NV, DOA_SD) VALUES "
              "(10, 1, '101', '2005-03-01'), (11, 1, '102', '2005-03-04'), (99, 7, 'lost', NULL)") {}
};

TEST(PatientVisitTreeShape, PatientsCarryTheirVisitsAfterTheirOwnColumns) {
    struct Case {
        bool upgraded;
        int visitsIndex;
        int visitFields;
    };
    for (const Case c : {Case{true, 15, 17}, Case{false, 14, 16}}) {
        TreeEnv env(c.upgraded);
        env.de.open("PatientList");
        PatientVisitTree& tree = env.de.tree("PatientList");
        EXPECT_EQ(tree.visitsFieldIndex(), c.visitsIndex);
        EXPECT_EQ(tree.patientFields().value(c.visitsIndex), "VisitList");
        EXPECT_EQ(tree.patientFields().first(), "Patient_ID");
        EXPECT_EQ(tree.visitFields().size(), c.visitFields);
        EXPECT_EQ(tree.columnCount(), c.visitFields);
    }
    TreeEnv env;
    env.de.open("DetailsPatientList");
    EXPECT_EQ(env.de.tree("DetailsPatientList").patientFields().value(15), "DetailsVisitList");
    EXPECT_EQ(env.de.tree("DetailsPatientList").name(), "rsDetailsPatientList");
}

TEST(PatientVisitTreeShape, RowsAndValuesByPositionKeyAndIndex) {
    TreeEnv env;
    env.de.open("PatientList");
    PatientVisitTree& tree = env.de.tree("PatientList");
    ASSERT_EQ(tree.rowCount(), 2);
    const QModelIndex alvarez = tree.patientIndex(1);
    ASSERT_TRUE(alvarez.isValid());
    EXPECT_EQ(tree.rowCount(alvarez), 2);
    EXPECT_EQ(tree.rowCount(tree.patientIndex(2)), 0);
    EXPECT_FALSE(tree.visitPosition(99)); // its patient is not there

    const QModelIndex visit = tree.visitIndex(11, tree.visitFieldIndex("Room_NV"));
    EXPECT_TRUE(tree.isVisit(visit));
    EXPECT_EQ(tree.parent(visit), tree.patientIndex(1));
    EXPECT_EQ(tree.index(visit.row(), visit.column(), alvarez), visit);
    EXPECT_EQ(visit.data().toString(), "102");
    EXPECT_EQ(visit.data(PatientVisitTree::IdRole).toLongLong(), 11);
    EXPECT_EQ(visit.data(PatientVisitTree::PatientIdRole).toLongLong(), 1);
    EXPECT_EQ(tree.value(visit, "DOA_SD").toDate(), QDate(2005, 3, 4));
    EXPECT_FALSE(tree.parent(alvarez).isValid());

    // Dates are typed for code and shown in the short form.
    EXPECT_EQ(tree.patientValueById(1, "DOB_SD").toDate(), QDate(1950, 2, 3));
    EXPECT_EQ(tree.patientIndex(1, tree.patientFieldIndex("DOB_SD")).data().toString(), "02/03/1950");
    EXPECT_EQ(tree.patientValueById(1, "Last_Update_Date_DT").toDateTime(),
              QDateTime(QDate(2005, 3, 7), QTime(8, 15)));
    EXPECT_EQ(tree.patientValueById(1, "VisitList").toInt(), 2);
    EXPECT_TRUE(tree.patientValueById(2, "DOB_SD").isNull());
}

TEST(PatientVisitTreeRequery, ReadsAgainInPlaceAndTellsTheViews) {
    TreeEnv env;
    env.de.open("PatientList");
    PatientVisitTree& tree = env.de.tree("PatientList");
    SignalCount before(&tree, &PatientVisitTree::aboutToRequery);
    SignalCount after(&tree, &PatientVisitTree::requeried);
    SignalCount reset(&tree, &QAbstractItemModel::modelReset);
    env.db.exec(
        "INSERT INTO Patient_T (Patient_ID, Last_Name_NV) VALUES (3, 'Chen');"
        "INSERT INTO Visit_T (Visit_ID, Patient_ID) VALUES (12, 2); DELETE FROM Visit_T WHERE Visit_ID = 10");
    tree.requery();
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(tree.patientCount(), 3);
    EXPECT_EQ(tree.visitCount(tree.patientRow(2)), 1);
    EXPECT_FALSE(tree.visitPosition(10));
    EXPECT_EQ(&env.de.tree("PatientList"), &tree);

    EXPECT_THROW(env.de.open("PatientList"), BrevoroError); // open already
    env.de.close("PatientList");
    EXPECT_FALSE(tree.isOpen());
    EXPECT_EQ(tree.rowCount(), 0);
    EXPECT_THROW(tree.requery(), BrevoroError);
}

TEST(PatientVisitTreeWrites, OneColumnOfOneRowByItsKey) {
    TreeEnv env;
    env.de.open("PatientList");
    PatientVisitTree& tree = env.de.tree("PatientList");
    // A concurrent change to another column survives the column-wise write.
    env.db.exec("UPDATE Patient_T SET First_Name_NV = 'Maria' WHERE Patient_ID = 1");
    SignalCount changed(&tree, &QAbstractItemModel::dataChanged);
    tree.setPatientValue(1, "Add_To_Palm_BT", true);
    tree.setVisitValue(11, "Discharge_SD", "03/09/2005");
    tree.setVisitValue(10, "Assisting_NV", "Dr Demo");
    EXPECT_EQ(env.db.scalar("SELECT First_Name_NV || Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = 1"),
              "Maria1");
    EXPECT_EQ(env.db.scalar("SELECT Discharge_SD FROM Visit_T WHERE Visit_ID = 11"), "2005-03-09");
    EXPECT_EQ(tree.visitValueById(11, "Discharge_SD").toDate(), QDate(2005, 3, 9));
    EXPECT_EQ(tree.patientValueById(1, "Add_To_Palm_BT").toInt(), 1);
    EXPECT_EQ(changed.count(), 3);

    // Through the model too.
    EXPECT_TRUE(tree.setData(tree.patientIndex(2, tree.patientFieldIndex("Phone_NV")), "555-0101"));
    EXPECT_EQ(env.db.scalar("SELECT Phone_NV FROM Patient_T WHERE Patient_ID = 2"), "555-0101");
}

// Patients with their visits as children keep the model's contract through open, writes, requery and
// close, as Qt's model tester checks it after each signal.
TEST(PatientVisitTreeModel, KeepsTheItemModelContractThroughEveryChange) {
    TreeEnv env;
    PatientVisitTree& tree = env.de.tree("PatientList");
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    env.de.open("PatientList");
    tree.setPatientValue(1, "Last_Name_NV", "Alvarez-Ruiz");
    tree.setVisitValue(11, "Room_NV", "204");
    EXPECT_TRUE(tree.setData(tree.patientIndex(2, tree.patientFieldIndex("Phone_NV")), "555-0101"));
    env.db.exec(
        "INSERT INTO Visit_T (Visit_ID, Patient_ID) VALUES (12, 2); DELETE FROM Visit_T WHERE Visit_ID = 10");
    tree.requery();
    EXPECT_EQ(tree.visitCount(tree.patientRow(2)), 1);
    env.de.close("PatientList");
    EXPECT_EQ(tree.rowCount(), 0);
}

TEST(PatientVisitTreeWrites, RefusesOverLongTextsUnknownRowsAndTheKey) {
    TreeEnv env;
    env.de.open("PatientList");
    PatientVisitTree& tree = env.de.tree("PatientList");
    EXPECT_THROW(tree.setPatientValue(1, "Last_Name_NV", QString(31, 'x')), BrevoroError);
    EXPECT_NO_THROW(tree.setPatientValue(1, "Last_Name_NV", QString(30, 'x')));
    EXPECT_THROW(tree.setPatientValue(1, "Gender_CH", "MF"), BrevoroError);
    EXPECT_THROW(tree.setVisitValue(10, "File_Path_NV", QString(201, 'p')), BrevoroError);
    EXPECT_THROW(tree.setPatientValue(42, "Last_Name_NV", "x"), BrevoroError);
    EXPECT_THROW(tree.setPatientValue(1, "VisitList", 0), BrevoroError);
    EXPECT_THROW(tree.setPatientValue(1, "Patient_ID", 5), BrevoroError);
    EXPECT_THROW(tree.setVisitValue(10, "DOA_SD", "someday"), BrevoroError);
    EXPECT_EQ(env.db.scalar("SELECT DOA_SD FROM Visit_T WHERE Visit_ID = 10"), "2005-03-01");
    EXPECT_EQ(env.db.scalar("SELECT Patient_ID FROM Patient_T WHERE Patient_ID = 1"), "1");
}

// 5,000 patients with 4 visits each, every column filled.
void fillFiveThousandPatients(TreeEnv& env) {
    env.db.exec(
        "DELETE FROM Visit_T; DELETE FROM Patient_T;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, Gender_CH, "
        "Phone_NV, Allergies_NV, Physician_Name_NV, Physician_ID, Charging_Physician_Name_NV, "
        "Last_Update_Date_DT, Patient_Type_ID) SELECT 'ACC' || i, 'Last' || i, 'First', '1950-01-01', 'F', "
        "'555', 'None', 'Dr X', 1, 'Dr Demo', '2005-03-07 08:15:00', 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO Visit_T (Patient_ID, Referring_NV, Location_NV, Room_NV, Notes_NV, DOA_SD, "
        "Discharge_SD, Medication_NV, Visit_Type_Desc_NV, Complaint_NV, Last_Update_Date_DT, Assisting_NV) "
        "SELECT (i % 5000) + 1, 'Dr R', 'ICU', '12', 'notes', '2005-01-01', '2005-01-09', 'meds', "
        "'Consult', 'pain', '2005-03-07 08:15:00', '' FROM n");
}

// The main window shows the whole list at start-up: every patient arrives with its own visits. How long
// that takes beside the engine alone is measured by bench_main_window, not by a test that a busy
// machine could fail.
TEST(PatientVisitTreeSize, FiveThousandPatientsArriveWithTheirVisits) {
    TreeEnv env;
    fillFiveThousandPatients(env);
    PatientVisitTree& tree = env.de.tree("PatientList");
    tree.close();
    tree.open();
    EXPECT_EQ(tree.patientCount(), 5000);
    EXPECT_EQ(tree.visitCount(0), 4);
}

// The memory handed out and not yet given back: by the C library, or under AddressSanitizer (whose
// allocator the C library's figures never see) by the sanitizer's own.
std::size_t bytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The main list keeps its rows compact, a few bytes beside their texts rather than an object per cell,
// and reading it again (every save and every HotSync does) gives back what the last read took.
TEST(PatientVisitTreeSize, RowsStayCompactAndReadingAgainTakesNoMore) {
    TreeEnv env;
    fillFiveThousandPatients(env);
    PatientVisitTree& tree = env.de.tree("PatientList");
    // A first read fills the engine's page cache; the figures below count the list alone.
    tree.close();
    tree.open();
    tree.close();
    const std::size_t closed = bytesInUse();
    tree.open();
    const std::size_t opened = bytesInUse();
    const double rows = 5000 + 20000;
    const double perRow = double(opened - closed) / rows;
    // An object per cell took over 1,000 bytes a row.
    EXPECT_LT(perRow, 300) << "the list takes " << perRow << " bytes a row";
    for (int i = 0; i < 3; ++i)
        tree.requery();
    const double grown = double(bytesInUse()) - double(opened);
    EXPECT_LT(grown, 0.2 * double(opened - closed))
        << "three reads again left " << grown / 1024 << " KB more in use than the first ("
        << double(opened - closed) / 1024 << " KB)";
    EXPECT_EQ(tree.visitCount(tree.patientRow(4999)), 4);
}

} // namespace
