#include "desktop/codes/CodeTableDefinition.h"
#include "desktop/codes/CodeWindowModes.h"

#include <gtest/gtest.h>

using namespace brevoro;

namespace {

// What the user can reach in a state: the visible buttons (and "send" for the favourites button,
// "sync" for the four flag buttons), "boxes" when the record boxes take input.
QStringList reachable(const CodeWindowControls& c) {
    QStringList r;
    const std::pair<bool, const char*> items[] = {
        {c.addVisible, "Add"},   {c.deleteVisible, "Delete"}, {c.editVisible, "Edit"},
        {c.saveVisible, "Save"}, {c.cancelVisible, "Cancel"}, {c.sendVisible, "send"},
        {c.syncVisible, "sync"}, {c.resetVisible, "Reset"},   {c.boxesEnabled, "boxes"}};
    for (const auto& [on, name] : items)
        if (on)
            r << QString::fromLatin1(name);
    return r;
}

struct ModeCase {
    const char* name;
    const CodeTableDefinition& (*definition)();
    CodeWindowState state;
    QStringList expected;
};

class CodeWindowModes : public testing::TestWithParam<ModeCase> {};

TEST_P(CodeWindowModes, ShowWhatTheStateAllows) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(reachable(controlsFor(c.state, c.definition())), c.expected);
}

using M = CodeWindowMode;
using S = CodeWindowSearch;

INSTANTIATE_TEST_SUITE_P(
    States, CodeWindowModes,
    testing::Values(
        ModeCase{
            "CptBrowse", cptCodesDefinition, {M::Browse, true, S::None}, {"Add", "Delete", "Edit", "send"}},
        // The CPT send button stays in every mode; the ICD-9 one only in browse mode with rows.
        ModeCase{
            "CptEdit", cptCodesDefinition, {M::Edit, true, S::None}, {"Save", "Cancel", "send", "boxes"}},
        ModeCase{"Icd9Add", icd9CodesDefinition, {M::Add, true, S::None}, {"Save", "Cancel", "boxes"}},
        // Right after a search: only the matches, their Reset and the send button.
        ModeCase{"Icd9Searched", icd9CodesDefinition, {M::Browse, true, S::Ran}, {"send", "Reset"}},
        // A search of an empty box shows no Reset.
        ModeCase{"ModifiersEmptySearch", modifiersDefinition, {M::Browse, true, S::Pressed}, {}},
        // A click on one of the matches enters browse mode afresh: Add, Edit and Delete, no Reset.
        ModeCase{"ModifiersMatchClicked",
                 modifiersDefinition,
                 {M::Browse, true, S::None},
                 {"Add", "Delete", "Edit"}},
        // A search without a match: Reset, and the sync buttons whatever the row count.
        ModeCase{
            "FavouritesNoMatch", icd9FavouritesDefinition, {M::Browse, false, S::Ran}, {"sync", "Reset"}},
        ModeCase{"FavouritesEdit",
                 cptFavouritesDefinition,
                 {M::Edit, true, S::None},
                 {"Save", "Cancel", "boxes"}}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

} // namespace
