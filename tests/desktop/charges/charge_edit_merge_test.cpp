// A charge edited while a HotSync changed it: one field per case, as Edit began, as typed, as stored
// now; every other field nobody touched must come through as it was.
#include "desktop/charges/ChargeEditMerge.h"

#include <gtest/gtest.h>

#include <optional>

using namespace brevoro;
using namespace brevoro::charges;

namespace {

// One value of a field: a date or physician text, or a code's text and identifier (id 0: none given,
// as a typed text no listed code has).
struct Value {
    const char* text;
    qint64 id = 0;
};

// The charge as Edit found it: a date, a physician, a CPT code, no modifier, two ICD-9 codes, the
// blank code in the last two slots.
ChargeEntry stored() {
    ChargeEntry entry;
    entry.procedureDateText = QStringLiteral("03/01/2005");
    entry.chargingPhysician = QStringLiteral("Park, Helen");
    entry.cpt = {QStringLiteral("99222"), 40};
    entry.modifier = {QString(), kBlankCodeId};
    entry.icd = {CodeChoice{QStringLiteral("428.0"), 7}, CodeChoice{QStringLiteral("427.31"), 8},
                 CodeChoice{QString(), kBlankCodeId}, CodeChoice{QString(), kBlankCodeId}};
    return entry;
}

void set(ChargeEntry& entry, ChargeField field, const Value& value) {
    const QString text = QString::fromUtf8(value.text);
    if (field == ChargeField::ProcedureDate)
        entry.procedureDateText = text;
    else if (field == ChargeField::ChargingPhysician)
        entry.chargingPhysician = text;
    else
        codeAt(entry, codeRowOf(field)) = {text, value.id ? QVariant(value.id) : QVariant()};
}

struct MergeCase {
    const char* name;
    ChargeField field;
    std::optional<Value> typed;   // empty: the user left the field
    std::optional<Value> hotSync; // empty: the HotSync left it
    const char* expected;         // "typed", "hotsync" or "stored": whose value the save writes
    bool conflict;
};

class ChargeEditMergeRule : public testing::TestWithParam<MergeCase> {};

TEST_P(ChargeEditMergeRule, KeepsWhatTheUserTypedAndTakesWhatTheHotSyncWrote) {
    const MergeCase& c = GetParam();
    const ChargeEntry base = stored();
    ChargeEntry mine = base;
    ChargeEntry theirs = base;
    if (c.typed)
        set(mine, c.field, *c.typed);
    if (c.hotSync)
        set(theirs, c.field, *c.hotSync);

    const EditMerge merge = mergeChargeEdit(base, mine, theirs);

    const ChargeEntry& winner = QByteArray(c.expected) == "typed"     ? mine
                                : QByteArray(c.expected) == "hotsync" ? theirs
                                                                      : base;
    for (const ChargeField field : kChargeFields) {
        const ChargeEntry& from = field == c.field ? winner : base;
        EXPECT_TRUE(sameField(merge.entry, from, field))
            << fieldName(field).toStdString() << " is not the " << (field == c.field ? c.expected : "stored")
            << " value";
    }
    EXPECT_EQ(merge.conflicts, c.conflict ? QList<ChargeField>{c.field} : QList<ChargeField>{});
}

INSTANTIATE_TEST_SUITE_P(
    HotSync, ChargeEditMergeRule,
    testing::Values(
        MergeCase{"NobodyChanged", ChargeField::Icd2, {}, {}, "stored", false},
        MergeCase{
            "OnlyTheUserChangedTheDate", ChargeField::ProcedureDate, Value{"03/02/2005"}, {}, "typed", false},
        MergeCase{
            "OnlyTheHotSyncChangedTheSecondIcd", ChargeField::Icd2, {}, Value{"486", 9}, "hotsync", false},
        MergeCase{
            "OnlyTheHotSyncFilledAnEmptySlot", ChargeField::Icd3, {}, Value{"486", 9}, "hotsync", false},
        MergeCase{"OnlyTheHotSyncChangedThePhysician",
                  ChargeField::ChargingPhysician,
                  {},
                  Value{"drdemo"},
                  "hotsync",
                  false},
        MergeCase{"TheUserTypedTheStoredDayAnotherWay", ChargeField::ProcedureDate, Value{"3/1/2005"},
                  Value{"03/04/2005"}, "hotsync", false},
        MergeCase{"BothToTheSameDayWrittenTwoWays", ChargeField::ProcedureDate, Value{"3/2/2005"},
                  Value{"03/02/2005"}, "typed", false},
        MergeCase{"BothToTheSameCode", ChargeField::Cpt, Value{"99232", 41}, Value{"99232", 41}, "typed",
                  false},
        MergeCase{"BothToDifferentCodes", ChargeField::Icd1, Value{"486", 9}, Value{"V58.61", 10}, "typed",
                  true},
        MergeCase{"TheUserEmptiedWhatTheHotSyncChanged", ChargeField::Icd2, Value{""}, Value{"486", 9},
                  "typed", true},
        MergeCase{"TheHotSyncBlankedWhatTheUserLeft",
                  ChargeField::Icd2,
                  {},
                  Value{"", kBlankCodeId},
                  "hotsync",
                  false},
        MergeCase{"AnEmptyTextIsTheBlankCode", ChargeField::Modifier, Value{""}, Value{"", kBlankCodeId},
                  "stored", false},
        MergeCase{"ATypedCodeNoListHasAgainstTheHotSyncs", ChargeField::Cpt, Value{"9999X"},
                  Value{"99232", 41}, "typed", true}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(ChargeEditMergeRule, TheQuestionNamesEachFieldBothChanged) {
    const QString question = conflictQuestion({ChargeField::ProcedureDate, ChargeField::Icd2});
    EXPECT_TRUE(question.contains(QStringLiteral("You both changed: Procedure Date, ICD9 Code 2.")))
        << question.toStdString();
    // Another desktop's save is as likely as a HotSync to have stored the values.
    EXPECT_TRUE(question.startsWith(QStringLiteral("Another PC or a HotSync changed this charge")))
        << question.toStdString();
}

} // namespace
