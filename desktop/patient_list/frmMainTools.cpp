/*
 * Opens the list and code editors of the Tools menu, the help documents, web pages and the about
 * window. connectToolsMenu ties each menu item to openEditor, choosing the form type, whether the
 * patient list may be reloaded afterwards, and which shared result set, if one, is read again.
 * openEditor shows the form, reloads the list when the form asks for it, releases the slot and
 * then requeries. Errors in the editors and the about window go to runEventHandler.
 */
#include "desktop/patient_list/frmMain.h"

#include "common/Utilities.h"
#include "desktop/codes/frmCPTCodes.h"
#include "desktop/codes/frmCPTFavorites.h"
#include "desktop/codes/frmEMICDCodes.h"
#include "desktop/codes/frmICD9Codes.h"
#include "desktop/codes/frmModifiers.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmAbout.h"
#include "desktop/lists/frmAllergies.h"
#include "desktop/lists/frmLocations.h"
#include "desktop/lists/frmMedications.h"
#include "desktop/lists/frmPhysicians.h"
#include "desktop/lists/frmUsernames.h"
#include "desktop/lists/frmVisitTypes.h"

#include <QAction>

namespace brevoro {

// readRefresh tells whether the form's RefreshNeeded counts, and an empty requeryCommand means
// that no shared list is read again. Form needs a RefreshNeeded member even where false is passed,
// because the test is compiled for each form type.
template <typename Form> void frmMain::openEditor(bool readRefresh, const QString& requeryCommand) {
    runEventHandler(this, [&] {
        CheckTopForm();
        Form& editor = FormSlot<Form>::get();
        try {
            editor.ShowForm(this);
        } catch (...) {
            // A window that could not read its list starts afresh next time.
            FormSlot<Form>::release();
            // The same exception goes on to runEventHandler, so the reload and the requery below
            // are skipped.
            throw;
        }
        // Read before the release, because editor refers to the form in the slot.
        if (readRefresh && editor.RefreshNeeded) {
            MainRefreshData();
            MainRebindData();
        }
        FormSlot<Form>::release();
        // The pick lists of the other windows show these lists: give them the edited rows.
        if (!requeryCommand.isEmpty()) {
            ResultSet& shared = deBrevoroPC::instance().rs(requeryCommand);
            // A closed result set is left closed; only an open one can hold rows from before the
            // edit.
            if (shared.isOpen())
                shared.requery();
        }
    });
}

void frmMain::connectToolsMenu() {
    auto on = [this](MainMenuItem item, std::function<void()> handler) {
        QAction* action = menuItem(item);
        // The handler's name is made from the action's object name: an action named mnuUsernames
        // gives mnuUsernames_Click.
        connectHandler(action, &QAction::triggered, this, std::move(handler),
                       action->objectName() + QStringLiteral("_Click"));
    };
    on(MainMenuItem::mnuToolsLLAdminAllergies, [this] { openEditor<frmAllergies>(true, cmd::AllergyList); });
    on(MainMenuItem::mnuToolsLLAdminMedication,
       [this] { openEditor<frmMedications>(true, cmd::MedicationList); });
    // The empty braces make a null QString, for which isEmpty is true, so no requery follows.
    on(MainMenuItem::mnuToolsLLAdminLocation, [this] { openEditor<frmLocations>(true, {}); });
    on(MainMenuItem::mnuToolsLLAdminVisitType, [this] { openEditor<frmVisitTypes>(true, {}); });
    // The code and modifier editors pass false, so closing them does not reload the patient list.
    on(MainMenuItem::mnuToolsLLAdminCPT, [this] { openEditor<frmCPTCodes>(false, {}); });
    on(MainMenuItem::mnuCPTFavorites, [this] { openEditor<frmCPTFavorites>(false, {}); });
    on(MainMenuItem::mnuToolsLLAdminModifier, [this] { openEditor<frmModifiers>(false, {}); });
    on(MainMenuItem::mnuToolsLLAdminICD9, [this] { openEditor<frmICD9Codes>(false, {}); });
    on(MainMenuItem::mnuToolsLLAdminEM, [this] { openEditor<frmEMICDCodes>(false, {}); });
    on(MainMenuItem::mnuToolsLLAdminPhysician, [this] { openEditor<frmPhysicians>(true, {}); });
    // The shared list behind this editor is the one of the charging physicians, so that is the one
    // read again.
    on(MainMenuItem::mnuUsernames, [this] { openEditor<frmUsernames>(true, cmd::ChargingPhysician); });
}

// The file name depends on both the document and g_blnPocketPC. A result of -2 is answered with
// the missing-document sentence followed by the path that was tried.
void frmMain::openDocument(helpdocs::Document document) {
    const QString path = helpdocs::documentPath(helpdocs::fileName(document, g_blnPocketPC));
    if (RunShellExecute(QStringLiteral("Open"), path, QString(), QString(), 1) == -2)
        msgBox(helpdocs::missingSentence(document) + path + u'.', PromptButtons::Ok, PromptIcon::Exclamation,
               helpdocs::kMissingTitle, this);
}

void frmMain::openWebPage(const QString& address) {
    if (!LaunchBrowser(address))
        msgBox(QStringLiteral("Default browser could not be launched"), PromptButtons::Ok,
               PromptIcon::Critical, kProgramTitle, this);
}

void frmMain::mnuHelpAbout_Click() {
    runEventHandler(this, [&] {
        CheckTopForm();
        showModal(FormSlot<frmAbout>::get(), nullptr);
        FormSlot<frmAbout>::release();
    });
}

} // namespace brevoro
