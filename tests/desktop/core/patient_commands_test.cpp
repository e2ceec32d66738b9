/*
 * Runs the patient and visit commands against a seeded fixture database and checks the rows they
 * return or the changes they leave behind. Two parameterised suites take one command per case:
 * reading cases compare a column, writing cases run the command and then a plain SQL check. The
 * other tests cover the probes for upgraded columns and the rules the commands share: parameter
 * counts, closing a result set before its command runs again, lookups that must fail, and a sweep
 * over the command list.
 */
#include "CommandEnv_support.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QDate>

using brevoro::BrevoroError;
using brevoro::deBrevoroPC;
using brevoro::test::CommandEnv;
using brevoro::test::FixtureDb;
using brevoro::test::QueryCase;

namespace {

// A data environment of its own on a fresh fixture file, with two patients: 1 active with three visits
// (one of them inactive), 2 inactive with none.
struct PatientEnv : CommandEnv {
    // With upgraded false the file stays without the columns the schema probes look for.
    explicit PatientEnv(bool upgraded = true)
        : CommandEnv(
              FixtureDb::WithCodes, upgraded,
              "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, Inactive_BT) VALUES "
              "(1, 'A100', 'Alvarez', 0), (2, 'B200', 'Brandt', 1);"
              "INSERT INTO Visit_T (Visit_ID, Patient_ID, DOA_SD, Discharge_SD, Inactive_BT) VALUES "
              "(10, 1, '2005-01-02', '2005-01-05', 0), (11, 1, '2005-02-01', NULL, 0), "
              "(12, 1, '2005-03-01', '2005-03-09', 1)") {}
};

class PatientQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PatientQueries, ReturnTheRowsOfTheirStatement) {
    PatientEnv env;
    const QueryCase& c = GetParam();
    EXPECT_EQ(env.column(c.command, c.params), c.expected) << c.command;
}

// IsPatientInactive returns a row for patient 1, who is active, and none for patient 2, who is
// inactive. Among open visits, 10 was discharged on 5 January, so it counts on that day and drops
// out on the 6th; 11 has no discharge and stays; 12 was discharged in March but is inactive, so it
// is in neither list.
INSTANTIATE_TEST_SUITE_P(PatientsAndVisits, PatientQueries,
                         ::testing::Values(
                             // Accounts compare without regard to case.
                             QueryCase{"RetrievePatientIDs", {"a100"}, {"1"}},
                             QueryCase{"RetrievePatientIDs", {"nobody"}, {}},
                             QueryCase{"IsPatientInactive", {1}, {"1"}},
                             QueryCase{"IsPatientInactive", {2}, {}},
                             // Latest discharge first; the visit still in hospital (no discharge) sorts last.
                             QueryCase{"RetrieveVisits", {1}, {"12", "10", "11"}},
                             // Inactive visits count too.
                             QueryCase{"NumVisits", {1}, {"10", "11", "12"}}, QueryCase{"NumVisits", {2}, {}},
                             // Open visits: discharged today or later and active, or not discharged.
                             QueryCase{"RetrieveOpenVisits", {1, QDate(2005, 1, 5)}, {"11", "10"}},
                             QueryCase{"RetrieveOpenVisits", {1, QDate(2005, 1, 6)}, {"11"}}),
                         brevoro::test::CommandCaseName());

struct WriteCase {
    const char* command;
    QVariantList params;
    const char* check; // SQL whose single value shows the effect
    const char* expected;
};

class PatientWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PatientWrites, ChangeWhatTheirStatementNames) {
    // Each case gets a new database, so the visits deleted in one are there again for the next.
    PatientEnv env;
    const WriteCase& c = GetParam();
    env.de.execute(c.command, c.params);
    EXPECT_EQ(env.db.scalar(c.check), c.expected) << c.command;
}

// One of the three visits starts inactive, so the sum of Inactive_BT goes from 1 to 3 when all of
// patient 1's are set, and to 0 when visit 12 is cleared. New values come before the ID in the
// parameter lists. The ordered subqueries keep the joined IDs in a fixed order.
INSTANTIATE_TEST_SUITE_P(
    PatientsAndVisits, PatientWrites,
    ::testing::Values(
        WriteCase{"DeletePatient", {2}, "SELECT group_concat(Patient_ID) FROM (SELECT Patient_ID FROM Patient_T ORDER BY Patient_ID)", "1"},
        WriteCase{"SetPatientInactiveBit",
                  {true, 1},
                  "SELECT Inactive_BT FROM Patient_T WHERE Patient_ID = 1",
                  "1"},
        WriteCase{
            "InitilizePatientType", {0}, "SELECT count(*) FROM Patient_T WHERE Patient_Type_ID = 0", "2"},
        WriteCase{"DeleteVisits", {1}, "SELECT count(*) FROM Visit_T", "0"},
        // A patient without visits: nothing to delete, and no error.
        WriteCase{"DeleteVisits", {2}, "SELECT count(*) FROM Visit_T", "3"},
        WriteCase{"DeleteVisit", {11}, "SELECT group_concat(Visit_ID) FROM (SELECT Visit_ID FROM Visit_T ORDER BY Visit_ID)", "10,12"},
        WriteCase{
            "UpdateVisitToPalm", {true, 10}, "SELECT Add_To_Palm_BT FROM Visit_T WHERE Visit_ID = 10", "1"},
        WriteCase{"SetAllVisitsInactiveBit", {true, 1}, "SELECT sum(Inactive_BT) FROM Visit_T", "3"},
        WriteCase{"SetVisitInactiveBit", {false, 12}, "SELECT sum(Inactive_BT) FROM Visit_T", "0"}),
    brevoro::test::CommandCaseName());

TEST(PatientSchemaProbes, FailWithTheMissingColumnNumberUntilTheUpgradeAddsIt) {
    PatientEnv env(/*upgraded=*/false);
    for (const char* probe : {"CheckForPatientTypeField", "CheckForAssistingField"}) {
        // The probe has to throw; reaching FAIL ends the test, as the later steps assume the
        // columns are missing.
        try {
            env.de.run(probe);
            FAIL() << probe << " ran on a file without its column";
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), brevoro::errnum::kMissingParameterValue) << probe;
        }
    }
    env.de.execute("AddPatientType");
    env.de.execute("AddAssistingPhyField");
    EXPECT_NO_THROW(env.de.run("CheckForPatientTypeField").close());
    EXPECT_NO_THROW(env.de.run("CheckForAssistingField").close());
    // Appended last, so the patient's visits follow at index 15 in the patient list.
    EXPECT_EQ(env.db.execScalarColumn("SELECT name FROM pragma_table_info('Patient_T')").value(14),
              "Patient_Type_ID");
    EXPECT_EQ(env.db.execScalarColumn("SELECT name FROM pragma_table_info('Visit_T')").value(16),
              "Assisting_NV");
}

TEST(CommandRules, AWrongNumberOfParametersIsAnErrorAndChangesNothing) {
    PatientEnv env;
    EXPECT_THROW(env.de.execute("DeletePatient", {}), BrevoroError);
    // Had the extra value been ignored, patient 1 would be gone and the count below would be 1.
    EXPECT_THROW(env.de.execute("DeletePatient", {1, 2}), BrevoroError);
    EXPECT_THROW(env.de.run("NumVisits"), BrevoroError);
    EXPECT_EQ(env.db.scalar("SELECT count(*) FROM Patient_T"), "2");
}

TEST(CommandRules, AnOpenResultSetIsNotRunAgainUntilClosed) {
    PatientEnv env;
    env.de.run("NumVisits", {1});
    try {
        env.de.run("NumVisits", {2});
        FAIL();
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), 3705);
    }
    // The refused run leaves the first set as it was, with visits 10, 11 and 12; after close the
    // command accepts patient 2.
    EXPECT_EQ(env.de.rs("NumVisits").recordCount(), 3);
    env.de.rs("NumVisits").close();
    EXPECT_EQ(env.de.run("NumVisits", {2}).recordCount(), 0);
}

TEST(CommandRules, UnknownCommandsAndHierarchicalOnesThroughTheFlatCallAreErrors) {
    PatientEnv env;
    EXPECT_THROW(env.de.run("NoSuchCommand"), BrevoroError);
    // PatientList and CPTList are each asked for through the wrong accessor; DeletePatient returns
    // no rows, so it has no set to give.
    EXPECT_THROW(env.de.rs("PatientList"), BrevoroError);
    EXPECT_THROW(env.de.tree("CPTList"), BrevoroError);
    EXPECT_THROW(env.de.rs("DeletePatient"), BrevoroError);
}

// Every statement must be valid on a current file; the schema-changing ones are covered above.
TEST(CommandRules, EveryStatementRunsOnACurrentFile) {
    PatientEnv env;
    // An upgraded file already has the columns that AddPatientType and AddAssistingPhyField add,
    // so these cannot run on it again.
    const QStringList schemaChanges = {"AddPatientType", "AddAssistingPhyField", "CreateCPTFavoritesTable",
                                       "AddCPTAddToPalm", "CPTAddToPalm"};
    for (const brevoro::NamedCommand& cmd : env.de.commands()) {
        if (schemaChanges.contains(cmd.name))
            continue;
        // Holds one value for each declared parameter, since a wrong number is an error. 999 is no
        // seeded patient or visit ID, so a delete by such an ID leaves the seeded rows alone.
        QVariantList params;
        for (const brevoro::CommandParam& p : cmd.params)
            params.append(p.type == brevoro::ParamType::Text   ? QVariant("1")
                          : p.type == brevoro::ParamType::Date ? QVariant(QDate(2005, 1, 1))
                          : p.type == brevoro::ParamType::DateTime
                              ? QVariant(QDateTime(QDate(2005, 1, 1), {}))
                          : p.type == brevoro::ParamType::YesNo ? QVariant(false)
                                                                : QVariant(999));
        try {
            if (cmd.kind == brevoro::CommandKind::Shape) {
                env.de.open(cmd.name);
            } else if (cmd.returnsRows) {
                env.de.run(cmd.name, params);
            } else {
                env.de.execute(cmd.name, params);
            }
        } catch (const BrevoroError& e) {
            // A failure is recorded without stopping the loop, so one run names each statement
            // that breaks.
            ADD_FAILURE() << cmd.name.toStdString() << ": " << e.what();
        }
        if (cmd.returnsRows)
            env.de.close(cmd.name);
    }
}

} // namespace
