/*
 * Checks how a specialty's ICD codes are copied into the code table and how the choice is stored
 * in the preferences. Before a test body runs, the shared data environment is closed and reopened
 * on that test's own database. The tests set up rows and read results through the fixture, while
 * the seeding functions get no connection passed in. One test follows a normal copy and its
 * repeat; the other two make the copy fail and then require the code count and the preferences to
 * be as before.
 */
#include "desktop/codes/SpecialtySeed.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

using namespace brevoro;

namespace {

class SpecialtySeed : public testing::Test {
protected:
    // The data environment is one instance shared by the tests of this process, so closeAll has to
    // come first: the connection may still be on the previous test's database.
    void SetUp() override {
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().open(db.path());
    }
    test::FixtureDb db{test::FixtureDb::WithCodes};
};

TEST_F(SpecialtySeed, ListsTheMasterTableAndCopiesTheMissingIcdRowsWithThePrefs) {
    const QList<codes::Specialty> specialties = codes::masterSpecialties();
    ASSERT_EQ(specialties.size(), 3);
    EXPECT_EQ(specialties[0].displayName, QStringLiteral("Cardiology"));
    // Four of Cardiology's nine codes are missing; one that is held was given its own description.
    db.exec(QStringLiteral("DELETE FROM lkICD_T WHERE ICD_Number_NV IN ('410.71', '411.1', '428.0', '425.4')"));
    // This code is held already, so the copy must skip it. The changed description would reveal a
    // copy that overwrites held rows.
    db.exec(QStringLiteral("UPDATE lkICD_T SET ICD_Desc_NV = 'As the practice wrote it' "
                           "WHERE ICD_Number_NV = '427.31'"));
    const QString before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T"));

    EXPECT_EQ(codes::seedFromSpecialty(specialties[0]), 4);

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T")).toInt(), before.toInt() + 4);
    // Nine means five held plus four copied. A missing code would give less, and a code copied
    // twice would give more.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T WHERE ICD_Number_NV IN "
                                       "(SELECT Code_Number_NV FROM spCardiology_ICD_T)")),
              QStringLiteral("9"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ICD_Desc_NV FROM lkICD_T WHERE ICD_Number_NV = '427.31'")),
              QStringLiteral("As the practice wrote it"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CPT_Speciality_DB_NV FROM Prefs_T")),
              QStringLiteral("spCardiology_CPT_T"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ICD_Speciality_DB_NV FROM Prefs_T")),
              QStringLiteral("spCardiology_ICD_T"));
    // The CPT code table is not touched.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkCPT_T WHERE CPT_Number_NV = '93010'")),
              QStringLiteral("1"));

    // Chosen again, the specialty finds every code held and copies nothing.
    EXPECT_EQ(codes::seedFromSpecialty(specialties[0]), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T")).toInt(), before.toInt() + 4);
}

TEST_F(SpecialtySeed, ATableNameOutsideTheMasterListNeverReachesTheDatabase) {
    // The master table itself now holds the first refused name, so a plain lookup of the table
    // name there would find it. The second name below is a single plain identifier, refused all
    // the same.
    db.exec(QStringLiteral("UPDATE lkMasterTables_T SET ICD_DB_Name_NV = 'lkICD_T; DELETE FROM Patient_T' "
                           "WHERE CPT_DB_Display_Name_NV = 'Pulmonology'"));
    const QString before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T"));
    for (const codes::Specialty& forged :
         {codes::Specialty{QStringLiteral("x"), QStringLiteral("x"),
                           QStringLiteral("lkICD_T; DELETE FROM Patient_T")},
          codes::Specialty{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("Patient_T")}}) {
        // A try block instead of EXPECT_THROW, because the error's text is checked too.
        // ADD_FAILURE lets the loop go on to the next name.
        try {
            codes::seedFromSpecialty(forged);
            ADD_FAILURE() << "accepted " << forged.icdTable.toStdString();
        } catch (const BrevoroError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("specialty master list")));
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T")), before);
    // The preference is NULL until a specialty is chosen, so one such row shows that the refused
    // choice was not stored.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Prefs_T WHERE CPT_Speciality_DB_NV IS NULL")),
              QStringLiteral("1"));
}

TEST_F(SpecialtySeed, ACopyThatFailsPartWayLeavesNothingBehind) {
    // After Cardiology's nine codes comes one whose number is longer than the code table takes.
    db.exec(QStringLiteral("INSERT INTO spCardiology_ICD_T (Code_Number_NV, Code_Desc_NV, Code_Year_IN) "
                           "VALUES ('123456789012345678901', 'Too long', 2005)"));
    const QString before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T"));
    // The error has to reach the caller. The unchanged count and the NULL preference below then
    // show that neither codes nor choice were kept.
    EXPECT_THROW(codes::seedFromSpecialty(codes::masterSpecialties()[0]), BrevoroError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM lkICD_T")), before);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Prefs_T WHERE CPT_Speciality_DB_NV IS NULL")),
              QStringLiteral("1"));
}

} // namespace
