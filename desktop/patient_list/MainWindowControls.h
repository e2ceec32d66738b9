#pragma once

#include <cstddef>
#include <iterator>

namespace brevoro {

// The main window's menu items and picture buttons, named by their control names. Code reaches a control
// through these enumerators, so a misspelt name fails to compile instead of finding nothing at run time;
// each control's objectName is its enumerator's name, spelt once in the lists below.
// clang-format off
#define BREVORO_MAIN_MENU_ITEMS(X) \
    X(mnuFileAddPatient) X(mnuFileAddVisit) X(mnuDeleteRecord) X(mnuFileSep1) X(mnuExpandAll) \
    X(mnuCollapseAll) X(mnuFileSep2) X(mnuFilePreferences) X(mnuFileSep3) X(mnuFileExit) \
    X(mnuViewInactiveRecs) X(mnuViewSep1) X(mnuViewShowAll) X(mnuViewShowOmbrix) X(mnuViewShowBrevoro) \
    X(mnuToolsLLAdminAllergies) X(mnuToolsLLAdminMedication) X(mnuToolsSep1) X(mnuToolsLLAdminLocation) \
    X(mnuToolsLLAdminVisitType) X(mnuToolsSep2) X(mnuToolsLLAdminCPT) X(mnuCPTFavorites) \
    X(mnuToolsLLAdminModifier) X(mnuToolsLLAdminICD9) X(mnuToolsLLAdminEM) X(mnuToolsSep3) \
    X(mnuToolsLLAdminPhysician) X(mnuUsernames) X(mnu_Report_Custom) X(mnuReportsSep1) \
    X(mnuReportCurrentSelectedPatient) X(mnuCPTCodeEquals) X(mnuICD9CodeEquals) X(mnuQuickStart) X(mnuPCHelp) \
    X(mnuHHHelp) X(mnuHelpSep1) X(mnuHelpTrelwickSite) X(mnuHelpTrelwickUpdates) X(mnuHelpHalvornSite) \
    X(mnudlAcrobat) X(mnuHelpSep2) X(mnuHelpAbout) X(mnuShortCutAddPatient) X(mnuShortCutAddVisit) \
    X(mnuShortCutDeleteRecord) X(mnuShortCutSep1) X(mnuShortCutExpandAll) X(mnuShortCutCollapseAll)
#define BREVORO_MAIN_BUTTONS(X) \
    X(cmdAddPatient) X(cmdAddVisit) X(cmdView) X(cmdToPalm) X(cmdExpandAll) X(cmdCollapseAll) X(cmdActivate)
// clang-format on

#define BREVORO_ENUMERATOR(name) name,
#define BREVORO_NAME_TEXT(name) #name,

enum class MainMenuItem { BREVORO_MAIN_MENU_ITEMS(BREVORO_ENUMERATOR) };
enum class MainButton { BREVORO_MAIN_BUTTONS(BREVORO_ENUMERATOR) };

inline constexpr const char* kMainMenuItemNames[] = {BREVORO_MAIN_MENU_ITEMS(BREVORO_NAME_TEXT)};
inline constexpr const char* kMainButtonNames[] = {BREVORO_MAIN_BUTTONS(BREVORO_NAME_TEXT)};
inline constexpr std::size_t kMainMenuItemCount = std::size(kMainMenuItemNames);
inline constexpr std::size_t kMainButtonCount = std::size(kMainButtonNames);

#undef BREVORO_ENUMERATOR
#undef BREVORO_NAME_TEXT

constexpr const char* controlName(MainMenuItem item) {
    return kMainMenuItemNames[static_cast<std::size_t>(item)];
}
constexpr const char* controlName(MainButton button) {
    return kMainButtonNames[static_cast<std::size_t>(button)];
}

} // namespace brevoro
