// The save's checks in order with their texts, the charging physician's display rule, the navigator's
// caption and the charge window's error texts.
#include "desktop/charges/ChargeEntryCheck.h"
#include "desktop/charges/ChargeWindowTexts.h"
#include "desktop/charges/ChargingPhysicianText.h"

#include <gtest/gtest.h>

using namespace brevoro;
using namespace brevoro::charges;

namespace {

// Baseline that passes each check: date, physician and CPT are filled, while modifier and ICD
// slots keep their defaults because a save does not require them. A test spoils just the part it
// is about, so a refusal or failure can be traced to that part.
ChargeEntry complete() {
    ChargeEntry entry;
    entry.procedureDateText = QStringLiteral("03/14/2005");
    entry.chargingPhysician = QStringLiteral("Dr Demo");
    entry.cpt = {QStringLiteral("99223"), 40};
    return entry;
}

struct CheckCase {
    const char* name;
    // Runs on a fresh complete() entry, so no case sees another's change.
    std::function<void(ChargeEntry&)> change;
    const QString* refusal; // nullptr: accepted
};

class SaveChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(SaveChecks, RefuseWithTheFirstFailingCheckInOrder) {
    ChargeEntry entry = complete();
    GetParam().change(entry);
    const ChargeCheck check = checkChargeEntry(entry);
    if (GetParam().refusal)
        EXPECT_EQ(check.refusal, *GetParam().refusal);
    else
        EXPECT_FALSE(check.refusal.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SaveChecks,
    testing::Values(CheckCase{"Complete", [](ChargeEntry&) {}, nullptr},
                    CheckCase{"NoDate", [](ChargeEntry& e) { e.procedureDateText.clear(); },
                              &kProcedureDateRequired},
                    CheckCase{"NoDateNoPhysicianNoCpt",
                              [](ChargeEntry& e) {
                                  // All three required fields are missing, yet just the date text
                                  // comes back: the check reports one refusal, and the date comes
                                  // before the physician.
                                  e.procedureDateText.clear();
                                  e.chargingPhysician.clear();
                                  e.cpt = {};
                              },
                              &kProcedureDateRequired},
                    CheckCase{"NoPhysician", [](ChargeEntry& e) { e.chargingPhysician.clear(); },
                              &kChargingPhysicianRequired},
                    CheckCase{"NoPhysicianNoCpt",
                              [](ChargeEntry& e) {
                                  // With the date present, the physician is asked for before the
                                  // CPT code.
                                  e.chargingPhysician.clear();
                                  e.cpt = {};
                              },
                              &kChargingPhysicianRequired},
                    CheckCase{"NoCpt", [](ChargeEntry& e) { e.cpt = {}; }, &kCptCodeRequired},
                    // An unreadable date is no refusal: the save reports it as a failure (below).
                    CheckCase{"NoCptAndABadDate",
                              [](ChargeEntry& e) {
                                  // The date text is unreadable but not empty, so it passes the
                                  // first check. The missing CPT code must be refused before the
                                  // date is parsed; parsing first would throw and this case would
                                  // fail.
                                  e.cpt = {};
                                  e.procedureDateText = QStringLiteral("31/31/2005");
                              },
                              &kCptCodeRequired}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The cases above compare against the constants themselves and would still pass if a text changed.
// Here the wording is spelled out, including the two spaces between sentences.
TEST(SaveChecks, TheTextsAreTheSystemsOwn) {
    EXPECT_EQ(kProcedureDateRequired,
              "Procedure Date is required.  Select a Procedure Date in order to save.");
    EXPECT_EQ(kChargingPhysicianRequired,
              "Charging Physicain is required.  Select a Charging Physician in order to save.");
    EXPECT_EQ(kCptCodeRequired,
              "A CPT code is needed to add a charge.  Select a CPT code from the list in order to save.");
}

TEST(SaveChecks, AnAcceptedEntryGivesTheValuesToWrite) {
    ChargeEntry entry = complete();
    // Codes sit in slots 2 and 4 with gaps around them. The values to write move them to the front
    // in their order and fill the rest with the blank row's id 1, giving 31, 33, 1, 1.
    entry.icd = {CodeChoice{}, CodeChoice{"486", 31}, CodeChoice{}, CodeChoice{"786.05", 33}};
    const ChargeCheck check = checkChargeEntry(entry);
    ASSERT_FALSE(check.refusal);
    EXPECT_EQ(check.values.procedureDate, QDate(2005, 3, 14));
    EXPECT_EQ(check.values.chargingPhysician, "Dr Demo");
    EXPECT_EQ(check.values.cptId, 40);
    EXPECT_EQ(check.values.modifierId, kBlankCodeId); // no modifier: the blank row
    EXPECT_EQ(check.values.icdIds, (std::array<qint64, 4>{31, 33, 1, 1}));
}

TEST(SaveChecks, ACodeTextThatNamesNoListedCodeFailsTheSaveAfterTheFirstTwoChecks) {
    ChargeEntry entry = complete();
    // A text without an identifier is not an empty slot: it throws instead of being stored as the
    // blank row.
    entry.icd[0] = {QStringLiteral("12"), QVariant()};
    EXPECT_THROW(checkChargeEntry(entry), BrevoroError);
    // The same bad code no longer throws once the physician is missing, because that refusal is
    // returned before the ICD codes are resolved.
    entry.chargingPhysician.clear();
    EXPECT_EQ(checkChargeEntry(entry).refusal, kChargingPhysicianRequired);
}

// The text is read as month/day/year, as 03/14/2005 above gives March 14. Month 13 does not exist,
// and since the field is filled the result is an exception, not a refusal.
TEST(SaveChecks, AProcedureDateThatIsNoDateFailsTheSave) {
    ChargeEntry entry = complete();
    entry.procedureDateText = QStringLiteral("13/45/2005");
    EXPECT_THROW(checkChargeEntry(entry), BrevoroError);
}

struct PhysicianCase {
    const char* name;
    // A null QVariant means the name is absent, which differs from an empty string.
    QVariant user, first, last;
    const char* shown;
};

class PhysicianDisplay : public testing::TestWithParam<PhysicianCase> {};

// Present means not null: two empty names still give ", ", while one null name falls back to the
// user, and a null user gives an empty text.
TEST_P(PhysicianDisplay, ShowsLastCommaFirstOnlyWhenBothNamesArePresent) {
    const PhysicianCase& c = GetParam();
    EXPECT_EQ(chargingPhysicianText(c.user, c.first, c.last), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PhysicianDisplay,
    testing::Values(PhysicianCase{"NamesNull", QString("hpark"), QVariant(), QVariant(), "hpark"},
                    PhysicianCase{"BothNames", QString("hpark"), QString("Helen"), QString("Park"),
                                  "Park, Helen"},
                    PhysicianCase{"BothEmpty", QString("hpark"), QString(""), QString(""), ", "},
                    PhysicianCase{"OnlyLast", QString("hpark"), QVariant(), QString("Park"), "hpark"},
                    PhysicianCase{"OnlyFirst", QString("hpark"), QString("Helen"), QVariant(), "hpark"},
                    PhysicianCase{"NothingAtAll", QVariant(), QVariant(), QVariant(), ""}),
    [](const testing::TestParamInfo<PhysicianCase>& info) { return std::string(info.param.name); });

// The first argument is already the one-based position and is printed unchanged.
TEST(VisitCaption, CountsFromOneAndSaysNoneWithoutVisits) {
    EXPECT_EQ(visitCaption(2, 3), "Visit 2 of 3");
    EXPECT_EQ(visitCaption(1, 1), "Visit 1 of 1");
    EXPECT_EQ(visitCaption(12, 140), "Visit 12 of 140");
    EXPECT_EQ(visitCaption(0, 0), "None");
}

TEST(ChargeErrorText, NamesTheOperationNumberSourceModuleAndProviderErrors) {
    // wrapChargeError rewrites this object in place, so the original number, text and source can
    // afterwards be found only inside the new description and source.
    BrevoroError error(-2147467259, QStringLiteral("database is locked"), QStringLiteral("deBrevoroPC"));
    wrapChargeError(error, QStringLiteral("ChargesRefreshData(12,0)"), kRefreshErrorHeader,
                    QStringLiteral("Mod: "), QStringLiteral("ChargesRefreshData"), {{-2147467259, "locked"}},
                    errnum::kChargesRefresh);
    EXPECT_EQ(error.number(), errnum::kChargesRefresh);
    // The operation is put in front of the former source, joined by a dot.
    EXPECT_EQ(error.source(), "ChargesRefreshData(12,0).deBrevoroPC");
    // The description keeps the original number but quotes the already extended source. Line ends
    // are CR LF except for the lone CR before "Sub:", and each provider error pair adds its own
    // closing line.
    EXPECT_EQ(error.description(),
              "An unexpected error occurred while refreshing the Charge data:\r\n\r\ndatabase is locked\r\n"
              "(Number: -2147467259, Source: ChargesRefreshData(12,0).deBrevoroPC)\r\n"
              "Mod: frmCharges\rSub: ChargesRefreshData\r\nADO Error -2147467259: locked\r\n");
}

} // namespace
