/*
 * Checks how HandheldFlag toggles Add_To_Palm_BT for a patient or for one visit, and what its
 * outcome tells the caller to do. Each test builds a fresh FlagEnv, toggles by button or by click,
 * and compares the stored flags as one short string. The FlagWays tests hold for both ways; those
 * after them cover where the two differ, the refusals, clicks on other columns and a failing
 * write.
 */
#include "desktop/patient_list/HandheldFlag.h"
#include "list_env_support.h"
#include "support/InjectedFault.h"

#include <gtest/gtest.h>

using namespace brevoro;
using test::ListEnv;
using Message = HandheldFlag::Message;

namespace {

struct FlagEnv : ListEnv {
    // The ListEnv base is built before this member, so the connection and the tree exist when the
    // flag takes them.
    HandheldFlag flag{de.BrevoroConnPC(), tree()};
    // Patient flag, then "visit:flag" of each of its visits.
    QString state(qint64 patient) const {
        // The first digit is Inactive_BT, the second the flag: "10 20:0 21:0" is an inactive,
        // unflagged patient with two unflagged visits. A patient without visits ends in the bare
        // space, as in "01 ".
        return scalar(
                   QStringLiteral("SELECT '' || Inactive_BT || Add_To_Palm_BT FROM Patient_T WHERE Patient_ID = %1")
                       .arg(patient)) +
               u' ' +
               flags("Visit_T", "Visit_ID", "Add_To_Palm_BT", QStringLiteral("Patient_ID = %1").arg(patient));
    }
    // The SQL goes past the tree, so the tree is queried again to bring its rows in step before a
    // toggle.
    void set(const QString& sql) {
        db->exec(sql);
        tree().requery();
    }
};

// Both ways keep the invariants when a visit is flagged.
enum class Way { Button, Click };
class FlagWays : public testing::TestWithParam<Way> {
protected:
    // An empty visit means the patient's own row. The click also needs the column that was hit,
    // here the flag's column.
    HandheldFlag::Outcome toggle(FlagEnv& env, qint64 patient, std::optional<qint64> visit) {
        return GetParam() == Way::Button ? env.flag.toggleByButton(patient, visit)
                                         : env.flag.toggleByClick(patient, visit, "Add_To_Palm_BT");
    }
};

TEST_P(FlagWays, FlaggingASecondVisitLeavesOnlyItFlaggedAndThePatientFlagged) {
    FlagEnv env;
    toggle(env, 1, 10);
    EXPECT_EQ(env.state(1), "01 10:1 11:0 12:0");
    toggle(env, 1, 11);
    EXPECT_EQ(env.state(1), "01 10:0 11:1 12:0");
    // Unflagging the visit leaves the patient flagged.
    toggle(env, 1, 11);
    EXPECT_EQ(env.state(1), "01 10:0 11:0 12:0");
}

TEST_P(FlagWays, UnflaggingAPatientClearsEveryVisitInactiveOnesToo) {
    FlagEnv env;
    // Visit 12 is inactive, and toggling it directly is refused, so its flag is set by SQL.
    env.set("UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = 1; UPDATE Visit_T SET Add_To_Palm_BT "
            "= 1 WHERE Visit_ID = 12");
    const auto outcome = toggle(env, 1, std::nullopt);
    EXPECT_EQ(env.state(1), "00 10:0 11:0 12:0");
    EXPECT_FALSE(outcome.offerVisitNotice);
}

TEST_P(FlagWays, FlaggingAPatientWithVisitsExpandsItAndOffersTheAdviceWithoutVisitsNeither) {
    FlagEnv env;
    auto outcome = toggle(env, 1, std::nullopt);
    EXPECT_EQ(env.state(1), "01 10:0 11:0 12:0");
    EXPECT_TRUE(outcome.expandPatient);
    EXPECT_TRUE(outcome.offerVisitNotice);
    // Patient 4 has no visits: the flag is set all the same, but there is nothing to expand or
    // advise on.
    outcome = toggle(env, 4, std::nullopt);
    EXPECT_EQ(env.state(4), "01 ");
    EXPECT_FALSE(outcome.expandPatient);
    EXPECT_FALSE(outcome.offerVisitNotice);
}

// Patient 3 is left alone without a message, for its own row and for its visit 30, unlike the
// inactive rows, most of which are refused with one.
TEST_P(FlagWays, AnotherApplicationsPatientNeverChangesAndSaysNothing) {
    FlagEnv env;
    for (std::optional<qint64> visit : {std::optional<qint64>(), std::optional<qint64>(30)}) {
        const auto outcome = toggle(env, 3, visit);
        EXPECT_EQ(outcome.message, Message::None);
        EXPECT_FALSE(outcome.changed);
    }
    EXPECT_EQ(env.state(3), "00 30:0");
}

INSTANTIATE_TEST_SUITE_P(Both, FlagWays, testing::Values(Way::Button, Way::Click),
                         [](const testing::TestParamInfo<Way>& info) {
                             return std::string(info.param == Way::Button ? "Button" : "Click");
                         });

// The state of patient 2 goes from "10" to "01": the button clears Inactive_BT along with setting
// the flag. A click on the same visit gives "11".
TEST(FlagByButton, AVisitOfAnInactivePatientBringsThePatientBack) {
    FlagEnv env;
    env.flag.toggleByButton(2, 20);
    EXPECT_EQ(env.state(2), "01 20:1 21:0");
}

TEST(FlagByClick, AVisitOfAnInactivePatientFlagsItButLeavesItInactive) {
    FlagEnv env;
    env.flag.toggleByClick(2, 20, "Add_To_Palm_BT");
    EXPECT_EQ(env.state(2), "11 20:1 21:0");
}

TEST(FlagRefusals, InactiveRowsAreRefusedWithTheirMessages) {
    FlagEnv env;
    EXPECT_EQ(env.flag.toggleByButton(2, std::nullopt).message, Message::InactiveToPalm);
    EXPECT_EQ(env.flag.toggleByButton(1, 12).message, Message::InactiveToPalm);
    EXPECT_EQ(env.flag.toggleByClick(1, 12, "Add_To_Palm_BT").message, Message::InactiveToHandheld);
    // A click on an inactive patient's own row is refused silently, while the button gives a
    // message for the same row.
    const auto patientClick = env.flag.toggleByClick(2, std::nullopt, "Add_To_Palm_BT");
    EXPECT_EQ(patientClick.message, Message::None);
    EXPECT_FALSE(patientClick.changed);
    EXPECT_EQ(env.state(1), "00 10:0 11:0 12:0");
    EXPECT_EQ(env.state(2), "10 20:0 21:0");
    EXPECT_EQ(HandheldFlag::messageText(Message::InactiveToPalm),
              "Record is marked as Inactive.  Mark record as Active to add to palm.");
    EXPECT_EQ(HandheldFlag::messageText(Message::InactiveToHandheld),
              "Record is marked as Inactive.  Mark record as Active to add to handheld.");
}

TEST(FlagByClick, OtherColumnsAndMissedCellsChangeNothing) {
    FlagEnv env;
    EXPECT_FALSE(env.flag.toggleByClick(1, 10, "Location_NV").changed);
    EXPECT_FALSE(env.flag.toggleByClick(1, std::nullopt, "Last_Name_NV").changed);
    // A click outside the flag's column still asks for the row to be selected, though it changes
    // no data.
    EXPECT_TRUE(env.flag.toggleByClick(1, std::nullopt, "Last_Name_NV").selectRow);
    EXPECT_FALSE(env.flag.toggleByClick(1, std::nullopt, QString()).changed);
    EXPECT_EQ(env.state(1), "00 10:0 11:0 12:0");
}

TEST(FlagWrites, AFailedWriteLeavesNoHalfToggle) {
    FlagEnv env;
    // Flagging visit 11 from here takes three changes: clear visit 10, set visit 11 and set the
    // patient. The patient starts unflagged, so the write that is made to fail is really needed,
    // and the visit changes must not remain without it.
    env.set("UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = 10");
    test::failWrites(env.de.BrevoroConnPC().path(), QStringLiteral("Patient_T"),
                     QStringLiteral("UPDATE OF Add_To_Palm_BT"));
    EXPECT_THROW(env.flag.toggleByButton(1, 11), BrevoroError);
    EXPECT_EQ(env.state(1), "00 10:1 11:0 12:0");
    EXPECT_EQ(env.tree().visitValueById(10, "Add_To_Palm_BT").toInt(), 1); // the list shows what is stored
}

} // namespace
