// The details window's rules without a window: validation order, date rule, append rule, names, formula.
#include "desktop/details/DetailsModes.h"
#include "desktop/details/DetailsRules.h"

#include <gtest/gtest.h>

using namespace brevoro;
using namespace brevoro::details;

namespace {

// Calls plain functions with prepared inputs and compares what they return; no widget is built and
// no database is opened. The larger rules are tables: a struct holds the inputs and expected
// results of one case, a fixture without state of its own carries it, a single TEST_P body makes
// the call, and a lambda turns the case's name into the test's name. Rules with few cases are
// plain TESTs. Most expected messages come from the same constants and builders the window uses,
// so the tables check which message is chosen, while separate tests pin some of the wording letter
// by letter.
struct ValidationCase {
    const char* name;
    const char* account;
    const char* last;
    const char* first;
    bool taken;
    std::optional<QString> expected;
};

class PatientValidation : public testing::TestWithParam<ValidationCase> {};

// The account check passed in is a lambda that answers as the case says and counts its calls. The
// test therefore sees two things: which message came back, and whether the lookup was made.
TEST_P(PatientValidation, FirstFailedCheckGivesItsMessage) {
    const ValidationCase& c = GetParam();
    int lookups = 0;
    const auto taken = [&](const QString&) {
        ++lookups;
        return c.taken;
    };
    // The fourth argument asks for the account to be looked up. With false the lookup is left out,
    // as the duplicate test below shows.
    EXPECT_EQ(validatePatient(QString::fromUtf8(c.account), QString::fromUtf8(c.last),
                              QString::fromUtf8(c.first), true, taken),
              c.expected);
    // The account is looked up only once it is known not to be empty.
    EXPECT_EQ(lookups, QString::fromUtf8(c.account).isEmpty() ? 0 : 1);
}

// Rows with several bad fields prove the order. EmptyAccountComesFirst has all three fields empty
// and a taken account, yet expects only the account message; LastNameBeforeFirstName has both
// names empty and expects the last name's. Names made of blanks count as missing, but an account
// of two blanks passes, so the account must not be trimmed before its check. The case names become
// test names, which googletest requires to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Order, PatientValidation,
    testing::Values(ValidationCase{"AllGiven", "A9", "Able", "Ann", false, std::nullopt},
                    ValidationCase{"EmptyAccountComesFirst", "", "", "", true, kAccountRequired},
                    ValidationCase{"TakenAccountBeforeNames", "A1", "", "", true,
                                   accountExistsText(QStringLiteral("A1"))},
                    ValidationCase{"BlankLastName", "A9", "   ", "Ann", false, kLastNameRequired},
                    ValidationCase{"LastNameBeforeFirstName", "A9", "", "", false, kLastNameRequired},
                    ValidationCase{"BlankFirstName", "A9", "Able", " ", false, kFirstNameRequired},
                    ValidationCase{"BlankAccountIsAnAccount", "  ", "Able", "Ann", false, std::nullopt}),
    [](const testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.name); });

TEST(PatientValidationTexts, DuplicateNamesTheAccount) {
    EXPECT_EQ(accountExistsText(QStringLiteral("A1")),
              QStringLiteral("Patient Account # 'A1' already exists. Please choose a unique Patient ID."));
    // Throws if it is called, so this passes only when the false flag keeps validatePatient from
    // looking up A1.
    const auto never = [](const QString&) -> bool { throw std::logic_error("looked up"); };
    EXPECT_EQ(validatePatient(QStringLiteral("A1"), QStringLiteral("L"), QStringLiteral("F"), false, never),
              std::nullopt);
}

// One pair of dates with two expected answers, because the same conflict gets a different name
// depending on which of the two dates is being entered.
struct DateCase {
    const char* name;
    std::optional<QDate> admission;
    std::optional<QDate> discharge;
    DateRule discharged; // checkDischarge: the save, the discharge picker and field
    DateRule admitted;   // checkAdmission: the admission picker and field
};

class VisitDateRule : public testing::TestWithParam<DateCase> {};

// Both checks take the dates in the same order, admission first, whichever one is being judged.
TEST_P(VisitDateRule, DischargeNeedsAnAdmissionOnOrBeforeIt) {
    const DateCase& c = GetParam();
    EXPECT_EQ(checkDischarge(c.admission, c.discharge), c.discharged);
    EXPECT_EQ(checkAdmission(c.admission, c.discharge), c.admitted);
}

const QDate kMar1(2005, 3, 1);
const QDate kMar5(2005, 3, 5);

// With admission on 5 March and discharge on 1 March, checkDischarge gives
// DischargeBeforeAdmission and checkAdmission gives AdmissionAfterDischarge. Equal dates pass. A
// discharge with no admission is refused by checkDischarge alone, so an admission box can still be
// left empty. kZeroDate has to act like no date on either side.
INSTANTIATE_TEST_SUITE_P(
    Table, VisitDateRule,
    testing::Values(
        DateCase{"BothEmpty", std::nullopt, std::nullopt, DateRule::Accepted, DateRule::Accepted},
        DateCase{"AdmissionAlone", kMar1, std::nullopt, DateRule::Accepted, DateRule::Accepted},
        DateCase{"EqualDates", kMar1, kMar1, DateRule::Accepted, DateRule::Accepted},
        DateCase{"InOrder", kMar1, kMar5, DateRule::Accepted, DateRule::Accepted},
        DateCase{"DischargeBeforeAdmission", kMar5, kMar1, DateRule::DischargeBeforeAdmission,
                 DateRule::AdmissionAfterDischarge},
        DateCase{"DischargeWithoutAdmission", std::nullopt, kMar1, DateRule::NoAdmission, DateRule::Accepted},
        DateCase{"ZeroDateAdmissionIsNone", kZeroDate, kMar1, DateRule::NoAdmission, DateRule::Accepted},
        DateCase{"ZeroDateDischargeIsNone", kMar5, kZeroDate, DateRule::Accepted, DateRule::Accepted}),
    [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// Pins the wording literally; the table above compares enum values and would not notice a changed
// text.
TEST(VisitDateRuleTexts, EachRefusalHasItsTitle) {
    EXPECT_EQ(dateRuleMessage(DateRule::NoAdmission).title, QStringLiteral("No DOA Specified"));
    EXPECT_EQ(dateRuleMessage(DateRule::DischargeBeforeAdmission).text,
              QStringLiteral("Discharge date is before DOA.  Discharge date will not be saved."));
    EXPECT_EQ(dateRuleMessage(DateRule::AdmissionAfterDischarge).title,
              QStringLiteral("DOA after Discharge Date"));
}

struct AppendCase {
    const char* name;
    const char* text;
    QStringList picks;
    const char* expected;
};

class PickAppend : public testing::TestWithParam<AppendCase> {};

// An empty pick list still goes through the function, so the trimming is checked even when nothing
// is appended.
TEST_P(PickAppend, PicksFollowTheTrimmedText) {
    const AppendCase& c = GetParam();
    EXPECT_EQ(appendPicks(QString::fromUtf8(c.text), c.picks), QString::fromUtf8(c.expected));
}

// Text is trimmed first and then joined with a comma and a blank, unless it is empty or already
// ends in a comma. So "Penicillin, " becomes "Penicillin," and then "Penicillin,Sulfa", without a
// blank. A pick that is already in the text is added again.
INSTANTIATE_TEST_SUITE_P(
    Table, PickAppend,
    testing::Values(AppendCase{"AfterText", "Penicillin", {"Sulfa", "Latex"}, "Penicillin, Sulfa, Latex"},
                    AppendCase{"EmptyBox", "", {"Sulfa", "Latex"}, "Sulfa, Latex"},
                    AppendCase{"AfterComma", "Penicillin,", {"Sulfa"}, "Penicillin,Sulfa"},
                    AppendCase{"AfterCommaAndBlank", "Penicillin, ", {"Sulfa"}, "Penicillin,Sulfa"},
                    AppendCase{"BlanksOnly", "   ", {"Sulfa"}, "Sulfa"},
                    AppendCase{"NothingPickedTrimsOnly", "Penicillin  ", {}, "Penicillin"},
                    AppendCase{"RepeatedPickRepeats", "Sulfa", {"Sulfa"}, "Sulfa, Sulfa"}),
    [](const testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

// Digits and letters both map to words: "1" gives Male and "F" gives Female. An unknown code such
// as the lower-case "m" comes back unchanged, so the match depends on letter case, and a null
// string stays empty both ways.
TEST(GenderWords, CodesAndListCodesShowAsWords) {
    EXPECT_EQ(genderWord(QStringLiteral("1")), QStringLiteral("Male"));
    EXPECT_EQ(genderWord(QStringLiteral("F")), QStringLiteral("Female"));
    EXPECT_EQ(genderWord(QStringLiteral("2")), QStringLiteral("Unspecified"));
    EXPECT_EQ(genderWord(QStringLiteral("m")), QStringLiteral("m"));
    EXPECT_EQ(genderWord(QString()), QString());
    EXPECT_EQ(genderCode(QStringLiteral("Unspecified")), QStringLiteral("U"));
    EXPECT_EQ(genderCode(QString()), QString());
}

// With a null first name the charging physician falls back to the first argument, "drsmith",
// instead of showing "Smith" with a dangling comma.
TEST(PhysicianNames, ChargingPhysicianNeedsBothNamePartsForLastCommaFirst) {
    EXPECT_EQ(physicianDisplayName(QStringLiteral("Smith"), QStringLiteral("Anne")),
              QStringLiteral("Smith, Anne"));
    EXPECT_EQ(chargingPhysicianDisplayName(QStringLiteral("drsmith"), QStringLiteral("Smith"),
                                           QStringLiteral("Anne")),
              QStringLiteral("Smith, Anne"));
    EXPECT_EQ(chargingPhysicianDisplayName(QStringLiteral("drsmith"), QStringLiteral("Smith"), QVariant()),
              QStringLiteral("drsmith"));
}

// A visit ID of 0 means no visit, and the formula then selects by patient alone.
TEST(ChargeReportFormula, VisitPartOnlyForAVisit) {
    EXPECT_EQ(chargeReportFormula(7, 31),
              QStringLiteral("{Patient_T.Patient_ID} = 7 and {Visit_T.Visit_ID} = 31"));
    EXPECT_EQ(chargeReportFormula(7, 0), QStringLiteral("{Patient_T.Patient_ID} = 7"));
}

} // namespace

// An edit a HotSync overtook: one field per case, as it began, as typed, as stored now.
struct MergeCase {
    const char* name;
    const char* baseline;
    const char* typed;
    const char* stored;
    const char* shown;        // what the box is to show
    const char* nextBaseline; // what later looks compare with
    // True where both sides left the baseline for different values; a change by one side, or the
    // same change by both, is no conflict.
    bool conflict;
};

class EditMergeRule : public testing::TestWithParam<MergeCase> {};

TEST_P(EditMergeRule, KeepsTheTypedAndTakesTheStored) {
    const MergeCase& c = GetParam();
    // The case's field stands between two fields nobody touched, which must stay as they are.
    const QStringList baseline{QStringLiteral("a"), QString::fromUtf8(c.baseline), QStringLiteral("z")};
    const QStringList typed{QStringLiteral("a"), QString::fromUtf8(c.typed), QStringLiteral("z")};
    const QStringList stored{QStringLiteral("a"), QString::fromUtf8(c.stored), QStringLiteral("z")};
    // The three lists are matched by position, so a field must have the same index in each of
    // them.
    const EditMerge merge = mergeEdit(baseline, typed, stored);
    EXPECT_EQ(merge.texts, QStringList({"a", QString::fromUtf8(c.shown), "z"}));
    EXPECT_EQ(merge.baseline, QStringList({"a", QString::fromUtf8(c.nextBaseline), "z"}));
    // Conflicts are reported as indexes, and the case's field is the middle one, index 1.
    EXPECT_EQ(merge.conflicts, c.conflict ? QList<int>{1} : QList<int>{});
}

// In OnlyTheHotSyncChanged (12, 12, 9) the box and the baseline both move to 9. In
// BothToDifferentValues (12, 14, 9) the box keeps 14 and the baseline stays 12, so a later merge
// finds the conflict again. An emptied box counts as a typed value: it conflicts with a changed
// stored value and is not refilled from it.
INSTANTIATE_TEST_SUITE_P(
    HotSync, EditMergeRule,
    testing::Values(MergeCase{"NobodyChanged", "12", "12", "12", "12", "12", false},
                    MergeCase{"OnlyTheUserChanged", "12", "14", "12", "14", "12", false},
                    MergeCase{"OnlyTheHotSyncChanged", "12", "12", "9", "9", "9", false},
                    MergeCase{"BothToTheSameValue", "12", "9", "9", "9", "9", false},
                    MergeCase{"BothToDifferentValues", "12", "14", "9", "14", "12", true},
                    MergeCase{"UserEmptiedWhatTheHotSyncChanged", "12", "", "9", "", "12", true},
                    MergeCase{"HotSyncEmptiedWhatTheUserLeft", "12", "12", "", "", "", false}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(EditMergeRule, QuestionListsEachOvertakenField) {
    const QString question = overtakenEditQuestion(
        QStringLiteral("visit"), {overtakenFieldLine(QStringLiteral("Room Num"), QStringLiteral("9"),
                                                     QStringLiteral("14"))});
    // The line built by overtakenFieldLine must appear in the question unchanged, with the stored
    // value before the typed one.
    EXPECT_TRUE(question.contains(QStringLiteral("Room Num: stored \"9\", yours \"14\""))) << question.toStdString();
    // Another desktop's save is as likely as a HotSync to have stored the values.
    EXPECT_TRUE(question.startsWith(
        QStringLiteral("While you were editing this visit, another PC or a HotSync stored other values")));
}

// Which "Inactive" box takes a click in each pair of modes.
struct InactiveCase {
    const char* name;
    int patientMode;
    int visitMode;
    bool patient;
    bool visit;
};

class InactiveBoxRule : public testing::TestWithParam<InactiveCase> {};

// Both answers come from one call, as each box may depend on both modes.
TEST_P(InactiveBoxRule, BoxesRestWhileSomethingIsOpen) {
    const InactiveCase& c = GetParam();
    const InactiveBoxes boxes = inactiveBoxesEnabled(c.patientMode, c.visitMode);
    EXPECT_EQ(boxes.patient, c.patient);
    EXPECT_EQ(boxes.visit, c.visit);
}

// FirstVisitOfANewPatient shows why the patient's box cannot go by the patient mode alone: that
// mode is Browsing, yet the visit being added switches the box off. EditingAVisit is the one row
// in which the visit's box works while the patient's does not.
INSTANTIATE_TEST_SUITE_P(
    Modes, InactiveBoxRule,
    testing::Values(InactiveCase{"Browsing", patientmode::Browsing, visitmode::Browsing, true, true},
                    InactiveCase{"NoVisit", patientmode::Browsing, visitmode::NoVisit, true, false},
                    InactiveCase{"AddingAPatient", patientmode::Adding, visitmode::NoVisit, false, false},
                    InactiveCase{"EditingThePatient", patientmode::Editing, visitmode::Unavailable, false, false},
                    InactiveCase{"AddingAVisit", patientmode::VisitInProgress, visitmode::Adding, false, false},
                    InactiveCase{"FirstVisitOfANewPatient", patientmode::Browsing, visitmode::Adding, false, false},
                    InactiveCase{"EditingAVisit", patientmode::VisitInProgress, visitmode::Editing, false, true},
                    InactiveCase{"NoPatient", patientmode::NoPatient, visitmode::NoPatient, false, false}),
    [](const testing::TestParamInfo<InactiveCase>& info) { return std::string(info.param.name); });
