/*
 * Fills one record for each of the five code windows with the table, columns, commands, texts and
 * control names that the shared window code works from. Fields a window does not use keep their
 * defaults, and an empty button name or a false flag switches that feature off. Not every field is
 * tested before use: a code table must have rowExistsCommand and conditionalDelete, and a
 * favourites list must have syncField, deleteCommand and the sync commands, because the shared
 * code runs those according to the kind alone.
 */
#include "desktop/codes/CodeTableDefinition.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"

namespace brevoro {

namespace {

// Sets only what the three code tables have in common; the favourites functions set their kind
// themselves, since the default kind is a code table.
CodeTableDefinition codeTable(const QString& window, const QString& caption) {
    CodeTableDefinition d;
    d.kind = CodeTableDefinition::Kind::CodeTable;
    d.windowName = window;
    d.caption = caption;
    return d;
}

} // namespace

const CodeTableDefinition& cptCodesDefinition() {
    // Built on the first call and kept until the program ends. The window and its grid model hold
    // references to the record, so it must not be replaced by a temporary copy.
    static const CodeTableDefinition d = [] {
        CodeTableDefinition d = codeTable(QStringLiteral("frmCPTCodes"), QStringLiteral("CPT Codes"));
        d.table = tbl::lkCPT_T;
        d.keyField = col::CPT_ID;
        d.codeField = col::CPT_Number_NV;
        d.descField = col::CPT_Desc_NV;
        d.yearField = col::CPT_Year_IN;
        d.listCommand = cmd::CPTList;
        d.searchCommand = cmd::SearchCPT;
        d.duplicateCommand = cmd::FindCPTCode;
        // Only the number of rows returned matters here: after conditionalDelete has run, a row
        // that this query still finds is counted as in use.
        d.rowExistsCommand = cmd::GetCPTDesc;
        d.conditionalDelete = cmd::DeleteCPTCodeIfUnused;
        d.codeBox = QStringLiteral("txtCPT_Code_NV");
        d.descBox = QStringLiteral("txtCPT_Description_NV");
        d.codeLabel = QStringLiteral("CPT Code:");
        d.emptyCodeMessage = QStringLiteral("The CPT code is required.  Enter the CPT code to save.");
        d.emptyDescMessage =
            QStringLiteral("The CPT description is required.  Enter the description to save.");
        d.layoutFile = QStringLiteral("CPTList");
        // The widths are in twips and add up to 1500 + 8400 = 9900, within the window's minimum of
        // 10305. The description's width is only a start, as the shown window gives that column
        // the room the others leave.
        d.defaultColumns = {{col::CPT_Number_NV, QStringLiteral("CPT Code"), 1500},
                            {col::CPT_Desc_NV, QStringLiteral("CPT Desc"), 8400}};
        // Hidden columns stay part of the layout. Keys are read from the result set by field name,
        // so hiding the key column does not disturb deleting or editing.
        d.hiddenColumns = {col::CPT_ID, col::CPT_Year_IN, col::CPT_Inactive_BT};
        d.sendButton = QStringLiteral("cmdCpyToCPTFavorites");
        d.sendButtonCaption = QStringLiteral("Send To CPT Favorites");
        // The same command is the duplicate test of the CPT favourites window, so sending a code
        // and typing it there agree on what is already present.
        d.favouriteLookup = cmd::FindCPTFavCode;
        d.favouriteInsert = cmd::InsertCPTFavCode;
        d.sentNoun = QStringLiteral("CPT");
        d.cancelRequeries = true;
        return d;
    }();
    return d;
}

const CodeTableDefinition& icd9CodesDefinition() {
    static const CodeTableDefinition d = [] {
        CodeTableDefinition d = codeTable(QStringLiteral("frmICD9Codes"), QStringLiteral("ICD9 Codes"));
        d.table = tbl::lkICD_T;
        d.keyField = col::ICD_ID;
        d.codeField = col::ICD_Number_NV;
        d.descField = col::ICD_Desc_NV;
        d.yearField = col::ICD_Year_IN;
        d.listCommand = cmd::ICD9List;
        d.searchCommand = cmd::SearchICD;
        d.duplicateCommand = cmd::FindICDCode;
        d.rowExistsCommand = cmd::GetICD9Desc;
        d.conditionalDelete = cmd::DeleteICDCodeIfUnused;
        d.codeBox = QStringLiteral("txtICD9_Code_NV");
        d.descBox = QStringLiteral("txtICD9_Description_NV");
        d.codeLabel = QStringLiteral("ICD9 Code:");
        d.emptyCodeMessage =
            QStringLiteral("The ICD-9 code number is required.  Enter the ICD-9 code number to save.");
        d.emptyDescMessage = QStringLiteral(
            "The ICD-9 code description is required.  Enter the ICD-9 code description to save.");
        d.layoutFile = QStringLiteral("ICD9List");
        d.defaultColumns = {{col::ICD_Number_NV, QStringLiteral("ICD9 Code"), 1500},
                            {col::ICD_Desc_NV, QStringLiteral("ICD9 Desc"), 8400}};
        d.hiddenColumns = {col::ICD_ID, col::ICD_Year_IN, col::ICD_Inactive_BT};
        d.sendButton = QStringLiteral("cmdCpyToDiagnosis");
        d.sendButtonCaption = QStringLiteral("Send To ICD-9 Favorites");
        // Shared with the duplicate test of the ICD-9 favourites window; a change to this command
        // affects both windows.
        d.favouriteLookup = cmd::FindEMCode;
        d.favouriteInsert = cmd::InsertEMCode;
        d.sentNoun = QStringLiteral("ICD");
        // The send button is hidden when the window is built, and from then on its visibility is
        // worked out with the other controls at each change of mode.
        d.sendButtonFollowsMode = true;
        // In a code-table window only the Close button acts on this; the close event and the
        // destructor also require a favourites window.
        d.marksFavouritesChanged = true;
        return d;
    }();
    return d;
}

// Modifiers have no favourites list, so the send fields stay empty and the window creates no send
// button. Cancel refills the boxes from the list already loaded, because cancelRequeries stays
// false.
const CodeTableDefinition& modifiersDefinition() {
    static const CodeTableDefinition d = [] {
        CodeTableDefinition d = codeTable(QStringLiteral("frmModifiers"), QStringLiteral("Modifiers"));
        d.table = tbl::lkModifier_T;
        d.keyField = col::Modifier_ID;
        d.codeField = col::Modifier_Number_NV;
        d.descField = col::Modifier_Desc_NV;
        d.yearField = col::Modifier_Year_IN;
        d.listCommand = cmd::ModifierList;
        d.searchCommand = cmd::SearchMod;
        d.duplicateCommand = cmd::FindModCode;
        d.rowExistsCommand = cmd::GetModDesc;
        d.conditionalDelete = cmd::DeleteModCodeIfUnused;
        d.codeBox = QStringLiteral("txtModifier_NV");
        d.descBox = QStringLiteral("txtModifier_Description_NV");
        d.codeLabel = QStringLiteral("Modifier:");
        d.emptyCodeMessage =
            QStringLiteral("The Modifier code number is required.  Enter the Modifier code number to save.");
        d.emptyDescMessage = QStringLiteral(
            "The Modifier code description is required.  Enter the Modifier code description to save.");
        d.layoutFile = QStringLiteral("ModifierList");
        d.defaultColumns = {{col::Modifier_Number_NV, QStringLiteral("Modifier Code"), 1500},
                            {col::Modifier_Desc_NV, QStringLiteral("Modifier Desc"), 8400}};
        d.hiddenColumns = {col::Modifier_ID, col::Modifier_Year_IN, col::Modifier_Inactive_BT};
        return d;
    }();
    return d;
}

const CodeTableDefinition& icd9FavouritesDefinition() {
    static const CodeTableDefinition d = [] {
        CodeTableDefinition d;
        d.kind = CodeTableDefinition::Kind::Favourites;
        d.windowName = QStringLiteral("frmEMICDCodes");
        d.caption = QStringLiteral("ICD-9 Favorites");
        d.table = tbl::lkPalmEM_T;
        d.keyField = col::EM_ID;
        d.codeField = col::EM_Number_NV;
        d.descField = col::EM_Desc_NV;
        d.yearField = col::EM_Year_IN;
        // Names the column that the grid model draws as a check box and that the record frame's
        // own check box follows.
        d.syncField = col::EM_Sync_BT;
        d.listCommand = cmd::EMICD9List;
        d.searchCommand = cmd::SearchEM;
        d.duplicateCommand = cmd::FindEMCode;
        // Favourites are deleted by key without the in-use test of the code tables, so
        // rowExistsCommand and conditionalDelete stay empty.
        d.deleteCommand = cmd::DeleteICDFavCode;
        d.codeBox = QStringLiteral("txtEM_Code_NV");
        d.descBox = QStringLiteral("txtEM_Description_NV");
        d.codeLabel = QStringLiteral("ICD-9 Code:");
        d.emptyCodeMessage = QStringLiteral("The code number is required.  Enter the code number to save.");
        d.emptyDescMessage =
            QStringLiteral("The code description is required.  Enter the description to save.");
        d.layoutFile = QStringLiteral("EMList");
        // The caption "Synch" must match the window's kSyncCaption: a click toggles the flag only
        // when the clicked column's header has exactly this text. The widths again total 700 +
        // 2500 + 6700 = 9900.
        d.defaultColumns = {{col::EM_Sync_BT, QStringLiteral("Synch"), 700},
                            {col::EM_Number_NV, QStringLiteral("ICD-9 Code"), 2500},
                            {col::EM_Desc_NV, QStringLiteral("ICD-9 Desc"), 6700}};
        d.hiddenColumns = {col::EM_ID, col::EM_Year_IN, col::EM_Inactive_BT};
        // Both commands run inside the transaction that saves the favourite, so a failed insert
        // into the code table undoes the favourite's change too.
        d.codeTableLookup = cmd::ICDCodeExist;
        d.codeTableInsert = cmd::InsertICDCode;
        d.syncOneCommand = cmd::SetEMSyncBitTrue;
        d.unsyncOneCommand = cmd::SetEMSyncBitFalse;
        d.toggleSyncCommand = cmd::ToggleEMSyncBit;
        d.readSyncCommand = cmd::EMSyncBit;
        d.syncAllCommand = cmd::SyncAllEMCodes;
        d.unsyncAllCommand = cmd::UnSyncAllEMCodes;
        d.marksFavouritesChanged = true;
        // With this set, a click outside the flag column goes on to add the clicked row to the
        // selection instead of returning early.
        d.clickSelectsRow = true;
        return d;
    }();
    return d;
}

const CodeTableDefinition& cptFavouritesDefinition() {
    static const CodeTableDefinition d = [] {
        CodeTableDefinition d;
        d.kind = CodeTableDefinition::Kind::Favourites;
        d.windowName = QStringLiteral("frmCPTFavorites");
        d.caption = QStringLiteral("CPT Favorites");
        // The column names below are the same as those of the CPT code table; the table name is
        // what directs reads of a stored entry to the favourites.
        d.table = tbl::lkPalmCPT_T;
        d.keyField = col::CPT_ID;
        d.codeField = col::CPT_Number_NV;
        d.descField = col::CPT_Desc_NV;
        d.yearField = col::CPT_Year_IN;
        d.syncField = col::CPT_Sync_BT;
        d.listCommand = cmd::GetCPTFavorites;
        d.searchCommand = cmd::SearchCPTFavorites;
        d.duplicateCommand = cmd::FindCPTFavCode;
        d.deleteCommand = cmd::DeleteCPTFavCode;
        // These object names equal those of the ICD-9 favourites window, so a search for a control
        // by name has to start from the right window.
        d.codeBox = QStringLiteral("txtEM_Code_NV");
        d.descBox = QStringLiteral("txtEM_Description_NV");
        d.codeLabel = QStringLiteral("CPT Code:");
        d.emptyCodeMessage = QStringLiteral("The code number is required.  Enter the code number to save.");
        d.emptyDescMessage =
            QStringLiteral("The code description is required.  Enter the description to save.");
        d.layoutFile = QStringLiteral("CPTFavoritesList");
        d.defaultColumns = {{col::CPT_Sync_BT, QStringLiteral("Synch"), 700},
                            {col::CPT_Number_NV, QStringLiteral("CPT Code"), 2500},
                            {col::CPT_Desc_NV, QStringLiteral("CPT Desc"), 6700}};
        d.hiddenColumns = {col::CPT_ID, col::CPT_Year_IN, col::CPT_Inactive_BT};
        // This is also the duplicate test of the CPT code window, so a code that window would
        // refuse as a duplicate is not added again from here.
        d.codeTableLookup = cmd::FindCPTCode;
        d.codeTableInsert = cmd::InsertCPTCode;
        d.syncOneCommand = cmd::SetCPTFavSyncBitTrue;
        d.unsyncOneCommand = cmd::SetCPTFavSyncBitFalse;
        d.toggleSyncCommand = cmd::ToggleCPTFavSyncBit;
        d.readSyncCommand = cmd::CPTFavSyncBit;
        d.syncAllCommand = cmd::SyncAllCPTFavorites;
        d.unsyncAllCommand = cmd::UnSyncAllCPTFavorites;
        // Cancel runs the list's query again and returns to the same row by its key, or to the
        // first row shown if that key is gone. marksFavouritesChanged stays false, so changes made
        // here are not recorded on closing.
        d.cancelRequeries = true;
        return d;
    }();
    return d;
}

} // namespace brevoro
