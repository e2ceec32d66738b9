// The details window's writes and record positions on the small list fixture.
#include "desktop/core/CommandNames.h"
#include "desktop/details/DetailsRecords.h"
#include "desktop/details/DetailsStore.h"
#include "desktop/patient_list/list_env_support.h"

#include <gtest/gtest.h>

using namespace brevoro;

namespace {

// Writes patients and visits through the store functions, then reads the rows back with plain SQL,
// so that a wrong write cannot be hidden by the code that made it. Each test builds its own
// environment, whose constructor opens the patient list that DetailsRecords later walks. Rows
// changed directly in the database reach that list only through a requery, and DetailsRecords then
// needs a reload. Results are compared as text, with fields split by a bar and NULL spelled out.
struct DetailsEnv : test::ListEnv {
    DetailsEnv() { de.open(cmd::DetailsPatientList); }
    PatientVisitTree& details() { return de.tree(cmd::DetailsPatientList); }
    QString row(const QString& sql) const { return db->rows(sql).join(u'/'); }
};

// A fixed time, so the stored stamp can be compared exactly: it reads back as 2005-03-14 09:05:00.
const QDateTime kNow(QDate(2005, 3, 14), QTime(9, 5, 0));

// Leaves the date of birth unset; the edit test depends on that to show that a missing date does
// not overwrite a stored one.
PatientFields newPatient() {
    PatientFields f;
    f.account = QStringLiteral("B7");
    f.lastName = QStringLiteral("Bell");
    f.firstName = QStringLiteral("Bo");
    f.gender = QStringLiteral("M");
    f.physicianName = QStringLiteral("Smith, Anne");
    f.physicianId = 5;
    return f;
}

TEST(DetailsStore, PatientAddStoresTheFieldsUnflaggedAndStamped) {
    DetailsEnv env;
    PatientFields f = newPatient();
    f.dob = QDate(1950, 2, 1);
    const qint64 id = detailsstore::insertPatient(env.de, f, kNow);
    EXPECT_EQ(
        env.row(QStringLiteral("SELECT Patient_Account_NV, Last_Name_NV, Gender_CH, Physician_ID, "
                               "Patient_Type_ID, Add_To_Palm_BT, Inactive_BT, DOB_SD, Last_Update_Date_DT "
                               "FROM Patient_T WHERE Patient_ID = %1")
                    .arg(id)),
        QStringLiteral("B7|Bell|M|5|0|0|0|1950-02-01|2005-03-14 09:05:00"));
}

TEST(DetailsStore, PatientEditWithoutADateOfBirthKeepsTheStoredOne) {
    DetailsEnv env;
    // Sets the flag as well as the date, so the one update is seen to keep DOB_SD and to clear
    // Add_To_Palm_BT.
    env.db->exec(QStringLiteral(
        "UPDATE Patient_T SET DOB_SD = '1940-01-01', Add_To_Palm_BT = 1 WHERE Patient_ID = 1"));
    PatientFields f = newPatient();
    f.account = QStringLiteral("A1");
    EXPECT_TRUE(detailsstore::updatePatient(env.de, 1, f, kNow));
    EXPECT_EQ(env.row(QStringLiteral(
                  "SELECT Last_Name_NV, DOB_SD, Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = 1")),
              QStringLiteral("Bell|1940-01-01|0"));
}

TEST(DetailsStore, VisitAddAndEditWriteDatesAndTheHeldAttachment) {
    DetailsEnv env;
    VisitFields f;
    f.patientId = 4;
    f.admission = QDate(2005, 3, 1);
    f.location = QStringLiteral("North");
    f.filePath = QStringLiteral("/tmp/scan.pdf");
    // The result is empty when the patient is gone, so it is checked before it is dereferenced.
    const std::optional<qint64> added = detailsstore::insertVisit(env.de, f, kNow);
    ASSERT_TRUE(added);
    const qint64 id = *added;
    const QString sql = QStringLiteral("SELECT Patient_ID, DOA_SD, Discharge_SD, Location_NV, File_Path_NV, "
                                       "Is_History_BT, Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = %1")
                            .arg(id);
    EXPECT_EQ(env.row(sql), QStringLiteral("4|2005-03-01|NULL|North|/tmp/scan.pdf|0|0"));

    f.filePath.clear(); // an edit without a held path keeps the attachment
    // Unlike a patient's date of birth, an admission date that is not given is written as NULL.
    f.admission.reset();
    f.location = QStringLiteral("South");
    EXPECT_TRUE(detailsstore::updateVisit(env.de, id, f, kNow));
    EXPECT_EQ(env.row(sql), QStringLiteral("4|NULL|NULL|South|/tmp/scan.pdf|0|0"));
}

// Another PC deleted the row meanwhile: each write says so and writes nothing, and a visit is not added
// under a patient that is gone.
TEST(DetailsStore, WritesForARowDeletedElsewhereWriteNothing) {
    DetailsEnv env;
    env.db->exec(QStringLiteral("DELETE FROM Patient_T WHERE Patient_ID = 4; DELETE FROM Charge_T WHERE "
                                "Visit_ID = 11; DELETE FROM Visit_T WHERE Visit_ID = 11"));
    // Ordered by the first column, so that the two snapshots differ only if a row really changed.
    const auto everyRow = [&] {
        return env.db->rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")) +
               env.db->rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1")) +
               env.db->rows(QStringLiteral("SELECT * FROM Charge_T ORDER BY 1"));
    };
    const QStringList before = everyRow();
    EXPECT_FALSE(detailsstore::updatePatient(env.de, 4, newPatient(), kNow));
    VisitFields f;
    f.patientId = 4;
    f.location = QStringLiteral("North");
    EXPECT_EQ(detailsstore::insertVisit(env.de, f, kNow), std::nullopt);
    // Patient 1 still exists, which leaves the deleted visit 11 as the reason for the refusal.
    f.patientId = 1;
    EXPECT_FALSE(detailsstore::updateVisit(env.de, 11, f, kNow));
    EXPECT_EQ(everyRow(), before);
}

// The last argument is the patient being edited, whose own account does not count as taken; 0
// skips nobody, as for a new patient.
TEST(DetailsStore, AccountCheckSkipsThePatientEditedAndSeesInactivePatients) {
    DetailsEnv env;
    EXPECT_TRUE(detailsstore::accountTaken(env.de, QStringLiteral("A1"), 0));
    EXPECT_FALSE(detailsstore::accountTaken(env.de, QStringLiteral("A1"), 1)); // its own account
    EXPECT_TRUE(detailsstore::accountTaken(env.de, QStringLiteral("A2"), 1));  // patient 2 is inactive
    EXPECT_FALSE(detailsstore::accountTaken(env.de, QStringLiteral("a1"), 0)); // letter case differs
    // The check must not leave its recordset open behind it.
    EXPECT_FALSE(env.de.isOpen(cmd::RetrievePatientIDs));
}

TEST(DetailsRecords, FilterHidesInactiveRowsAndVisitsComeNewestChangeFirst) {
    DetailsEnv env;
    // Visit 11 gets the later stamp, so it has to come before visit 10 although its ID is higher.
    env.db->exec(
        QStringLiteral("UPDATE Visit_T SET Last_Update_Date_DT = '2005-01-01 00:00:00' WHERE Visit_ID = 10;"
                       "UPDATE Visit_T SET Last_Update_Date_DT = '2005-02-01 00:00:00' WHERE Visit_ID = 11"));
    // The list was opened before the stamps were written and has to be read again.
    env.details().requery();
    DetailsRecords records(env.details());
    records.reload();
    EXPECT_EQ(records.patientCount(), 3); // patient 2 is inactive
    ASSERT_TRUE(records.findPatient(1));
    EXPECT_EQ(records.visitCount(), 2); // visit 12 is inactive
    EXPECT_EQ(records.visitId(), 11);
    records.setVisitPosition(1);
    EXPECT_EQ(records.visitId(), 10);
    records.setVisitPosition(5); // stays on the last row
    EXPECT_EQ(records.visitId(), 10);

    // A failed search does not leave the position where it was: it goes to the first patient.
    EXPECT_FALSE(records.findPatient(2)); // hidden: the first patient instead
    EXPECT_EQ(records.patientPosition(), 0);
    records.setShowInactive(true);
    records.reload();
    EXPECT_TRUE(records.findPatient(2));
    EXPECT_EQ(records.visitCount(), 2);
    // Moving the recordset directly does not tell DetailsRecords; patientMoved brings its visits
    // into line with the new patient.
    records.patients().moveLast();
    records.patientMoved();
    EXPECT_EQ(records.patientId(), 4);
    EXPECT_FALSE(records.hasVisit());
    // 0 is the ID given when the patient has no visit.
    EXPECT_EQ(records.visitId(), 0);
}

} // namespace
