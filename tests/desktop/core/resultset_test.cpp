/*
 * Checks that a result set and its table stay in step. Each test builds a fresh SetEnv, runs a
 * command by name, works on the ResultSet it gets back, then compares the set's own values with
 * what SQL reads straight from the database. Row positions shift when a set is sorted or read
 * again while keys stay with their rows, hence the lookups through rowOfKey. The sets are
 * references obtained from env.de, so the environment has to outlive them. The closing test
 * attaches Qt's model tester before the set is opened, so the opening is checked too.
 */
#include "CommandEnv_support.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

using brevoro::BrevoroError;
using brevoro::deBrevoroPC;
using brevoro::ResultSet;
using brevoro::test::CommandEnv;
using brevoro::test::FixtureDb;
using brevoro::test::SignalCount;

namespace {

// Three CPT codes of 2005 besides the blank row: 2 '99232', 3 '99221', 4 "O'Brien test".
struct SetEnv : CommandEnv {
    // The doubled quote stores O'B1, which exercises quoting in searches. Charge 9 points at visit
    // 5 and code 2, which gives the charge list exactly one row.
    SetEnv()
        : CommandEnv(
              FixtureDb::SchemaOnly, true,
              "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES "
              "(2, '99232', 'Follow-up', 2005), (3, '99221', 'First day', 2005), (4, 'O''B1', 'Quote', 2005);"
              "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD) "
              "VALUES (9, 5, 2, 1, 1, '2005-06-01')") {}
};

TEST(ResultSetWrites, AChangedValueReachesTheTableAtOnceAndOnlyThatColumn) {
    SetEnv env;
    ResultSet& list = env.de.run("CPTList");
    // The list comes ordered by number (99221, 99232, O'B1), so key 2 sits at row 1, not at row 2.
    const int row = list.rowOfKey(2);
    // Someone else changes another column of the same row meanwhile: a column-wise write keeps it.
    env.db.exec("UPDATE lkCPT_T SET CPT_Number_NV = '99233' WHERE CPT_ID = 2");
    // Created after the run, so that only the write below is counted.
    SignalCount changed(&list, &QAbstractItemModel::dataChanged);
    list.setValue(row, "CPT_Desc_NV", "Subsequent care");
    // The set was read while the number was still 99232; writing the whole row would put that
    // stale value back.
    EXPECT_EQ(env.db.scalar("SELECT CPT_Number_NV || '|' || CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = 2"),
              "99233|Subsequent care");
    EXPECT_EQ(list.value(row, "CPT_Desc_NV").toString(), "Subsequent care");
    EXPECT_EQ(changed.count(), 1);
}

TEST(ResultSetWrites, AnOverLongTextIsRefusedAndNothingChanges) {
    SetEnv env;
    ResultSet& list = env.de.run("CPTList");
    const int row = list.rowOfKey(2);
    try {
        list.setValue(row, "CPT_Number_NV", QString(21, '9'));
        // FAIL leaves the test by returning, so the handler below cannot swallow it.
        FAIL();
    } catch (const BrevoroError& e) {
        EXPECT_TRUE(QString(e.description()).contains("at most 20")) << e.what();
    }
    // After a refusal the table and the set must still agree on the old value.
    EXPECT_EQ(env.db.scalar("SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_ID = 2"), "99232");
    EXPECT_EQ(list.value(row, "CPT_Number_NV").toString(), "99232");
    // Exactly the size is fine.
    EXPECT_NO_THROW(list.setValue(row, "CPT_Number_NV", QString(20, '9')));
    // Through the model as well: refused, and the view is told so.
    EXPECT_FALSE(list.setData(list.index(row, list.fieldIndex("CPT_Number_NV")), QString(21, '8')));
}

TEST(ResultSetWrites, AnAddedRowIsInsertedAndJoinsTheSetWithItsNewKey) {
    SetEnv env;
    ResultSet& list = env.de.run("CPTList");
    const qint64 id =
        list.addRow({{"CPT_Number_NV", "99999"}, {"CPT_Desc_NV", "New"}, {"CPT_Year_IN", 2005}});
    // The expected text is the number 99999 followed by the 0 of CPT_Inactive_BT, a column the
    // added row did not name.
    EXPECT_EQ(env.db.scalar(
                  QString("SELECT CPT_Number_NV || CPT_Inactive_BT FROM lkCPT_T WHERE CPT_ID = %1").arg(id)),
              "999990");
    ASSERT_EQ(list.recordCount(), 4);
    // By number 99999 would come before O'B1, yet the new row goes to the end, position 3, and
    // becomes current; the field() calls below rely on that.
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_EQ(list.field("CPT_ID").toLongLong(), id);
    EXPECT_EQ(list.field("CPT_Inactive_BT").toInt(), 0); // the table's default
}

TEST(ResultSetWrites, ADeletedRowLeavesTableAndSet) {
    SetEnv env;
    ResultSet& list = env.de.run("CPTList");
    // deleteCurrent works on the current row, so the row has to be chosen first.
    list.setCurrentRow(list.rowOfKey(3));
    list.deleteCurrent();
    EXPECT_EQ(env.db.scalar("SELECT count(*) FROM lkCPT_T WHERE CPT_ID = 3"), "0");
    EXPECT_EQ(list.recordCount(), 2);
    // A key that is not in the set gives -1, not an exception.
    EXPECT_EQ(list.rowOfKey(3), -1);
}

TEST(ResultSetWrites, ReadOnlySetsAndForeignColumnsRefuseWrites) {
    SetEnv env;
    ResultSet& desc = env.de.run("GetCPTDesc", {2});
    try {
        desc.setValue(0, "CPT_Desc_NV", "x");
        FAIL();
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), 3251);
    }
    // The charge list writes to Charge_T; its joined code columns are not Charge_T's.
    ResultSet& charges = env.de.run("QueryChargeList", {"5"});
    ASSERT_EQ(charges.recordCount(), 1);
    EXPECT_THROW(charges.setValue(0, "CPT_Number_NV", "1"), BrevoroError);
    // A QDate goes in, ISO text is stored, and the set hands a date back.
    charges.setValue(0, "Procedure_Date_SD", QDate(2005, 6, 2));
    EXPECT_EQ(env.db.scalar("SELECT Procedure_Date_SD FROM Charge_T WHERE Charge_ID = 9"), "2005-06-02");
    EXPECT_EQ(charges.value(0, "Procedure_Date_SD").toDate(), QDate(2005, 6, 2));
}

TEST(ResultSetRequery, RunsTheSameCommandAgainInTheSameObject) {
    SetEnv env;
    // The first pattern fits 99232 and 99221 and the second fits nothing, so matching one is
    // enough. The row added below, 99291, fits the first as well and makes three.
    ResultSet& search = env.de.run("SearchCPT", {"992%", "%nothing%"});
    EXPECT_EQ(search.recordCount(), 2);
    env.db.exec("INSERT INTO lkCPT_T (CPT_Number_NV, CPT_Year_IN) VALUES ('99291', 2010)");
    SignalCount reset(&search, &QAbstractItemModel::modelReset);
    search.requery();
    EXPECT_EQ(search.recordCount(), 3);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(&env.de.rs("SearchCPT"), &search);
    search.close();
    EXPECT_THROW(search.requery(), BrevoroError);
}

TEST(ResultSetSort, OrdersByTheFieldsNamedAndKeepsTheOrderAcrossRequeries) {
    SetEnv env;
    ResultSet& list = env.de.run("CPTList");
    // Reads the rows in their present order on every call, so it can be repeated after each sort.
    const auto numbers = [&] {
        QStringList out;
        for (int r = 0; r < list.recordCount(); ++r)
            out.append(list.value(r, "CPT_Number_NV").toString());
        return out;
    };
    EXPECT_EQ(numbers(), QStringList({"99221", "99232", "O'B1"}));
    list.setSort("CPT_Number_NV DESC");
    EXPECT_EQ(numbers(), QStringList({"O'B1", "99232", "99221"}));
    EXPECT_EQ(list.rowKey(0), 4); // keys travel with their rows
    // First day, Follow-up, Quote: by description the order happens to equal that by number.
    list.setSort("CPT_Desc_NV ASC");
    EXPECT_EQ(numbers(), QStringList({"99221", "99232", "O'B1"}));
    list.setSort("CPT_Number_NV DESC");
    // Without the sort being applied again, the fresh rows would start with 99221.
    list.requery();
    EXPECT_EQ(numbers().first(), "O'B1");
    list.setSort("");
    EXPECT_EQ(numbers(), QStringList({"99221", "99232", "O'B1"}));
    EXPECT_THROW(list.setSort("No_Such_Field ASC"), BrevoroError);
}

TEST(ResultSetFind, SearchesForwardFromTheCurrentRowAndStopsPastTheEnd) {
    SetEnv env;
    ResultSet& list = env.de.run("CPTList");
    struct Case {
        const char* criterion;
        int from;
        int expectedRow; // recordCount() when none
    };
    // Rows are 99221, 99232, O'B1. The search includes the row it starts from ('992%' from 1 finds
    // 1) and does not wrap round ('992*' from 2 ends at 3). Both * and % are wildcards, letter
    // case is ignored, and a doubled quote stands for one.
    const Case cases[] = {
        {"CPT_Number_NV LIKE '992*'", 0, 0},
        {"CPT_Number_NV LIKE '9923*'", 0, 1},
        {"CPT_Number_NV LIKE '992%'", 1, 1},
        {"CPT_Number_NV LIKE '992*'", 2, 3},
        {"CPT_Number_NV LIKE 'o''b*'", 0, 2},
        {"CPT_Number_NV LIKE '*'", 0, 0},
        {"CPT_ID=3", 0, 0},
        {"CPT_ID = 2", 0, 1},
        {"CPT_Desc_NV = 'quote'", 0, 2},
        {"CPT_Number_NV LIKE 'x*'", 0, 3},
    };
    for (const Case& c : cases) {
        // Every search moves the current row, so each case sets its own start.
        list.setCurrentRow(c.from);
        const bool found = list.findForward(c.criterion);
        EXPECT_EQ(list.currentRow(), c.expectedRow) << c.criterion;
        EXPECT_EQ(found, c.expectedRow < list.recordCount()) << c.criterion;
    }
    // The last case found nothing, which leaves the current row at 3, one past the end.
    EXPECT_TRUE(list.eof());
    // A criterion that cannot be read, or that names an unknown field, throws; it is not reported
    // as "not found".
    EXPECT_THROW(list.findForward("Nonsense"), BrevoroError);
    EXPECT_THROW(list.findForward("No_Field = 1"), BrevoroError);
}

} // namespace

// Every change a view can see (open, write, add, delete, sort, requery, close) keeps the model's
// contract, as Qt's model tester checks it after each signal.
TEST(ResultSetModel, KeepsTheItemModelContractThroughEveryChange) {
    SetEnv env;
    // rs hands out the set before the command has run; run then fills this same object under the
    // tester's eyes.
    ResultSet& list = env.de.rs("CPTList");
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    env.de.run("CPTList");
    list.setValue(list.rowOfKey(2), "CPT_Desc_NV", "Subsequent care");
    EXPECT_TRUE(list.setData(list.index(0, list.fieldIndex("CPT_Desc_NV")), "Through the model"));
    list.addRow({{"CPT_Number_NV", "99999"}, {"CPT_Year_IN", 2005}});
    list.setSort("CPT_Number_NV DESC");
    // With the descending sort in force, row 0 is O'B1, so the deletion acts on a sorted set.
    list.deleteRow(0);
    list.requery();
    list.close();
    EXPECT_EQ(list.rowCount(), 0);
}
