#pragma once

#include <QList>
#include <QString>

namespace brevoro {

// One column of a code window's default grid layout.
struct CodeGridColumn {
    QString field;
    QString caption;
    int widthTwips = 0;
};

// What one of the five code windows binds, runs and says. The three code-table windows (CPT, ICD-9,
// modifiers) and the two favourites windows (ICD-9, CPT) share one window design; this is all that
// differs between them.
struct CodeTableDefinition {
    enum class Kind { CodeTable, Favourites };
    Kind kind = Kind::CodeTable;

    QString windowName; // objectName and FormSlot identity
    QString caption;
    QString table;
    QString keyField;
    QString codeField;
    QString descField;
    QString yearField;
    QString syncField; // favourites only

    QString listCommand;
    QString searchCommand;
    QString duplicateCommand;  // code table: by code, any year; favourites: by code and year 2005
    QString rowExistsCommand;  // a query by key that returns the row while it exists (code tables)
    QString conditionalDelete; // code tables: deletes a row only while no charge uses it
    QString deleteCommand;     // favourites: deletes a row by key

    // Controls of the record frame.
    QString codeBox;
    QString descBox;
    QString codeLabel;
    QString descLabel = QStringLiteral("Description:");

    QString emptyCodeMessage;
    QString emptyDescMessage;

    QString layoutFile;                   // without the folder
    QList<CodeGridColumn> defaultColumns; // shown, in display order
    QStringList hiddenColumns;

    // Code tables with a favourites list behind them: the send button.
    QString sendButton;
    QString sendButtonCaption;
    QString favouriteLookup; // by code and year 2005
    QString favouriteInsert; // code, description, year 2005
    QString sentNoun;        // "CPT" or "ICD" in the count message
    bool sendButtonFollowsMode = false;

    // Favourites: the code table completed after a save with a changed code, the flag commands.
    QString codeTableLookup;
    QString codeTableInsert;
    QString syncOneCommand;
    QString unsyncOneCommand;
    QString toggleSyncCommand;
    QString readSyncCommand;
    QString syncAllCommand;
    QString unsyncAllCommand;

    // The ICD-9 windows record a change of the favourites on close.
    bool marksFavouritesChanged = false;
    // Cancel reads the list again from the database (CPT code and CPT favourites windows).
    bool cancelRequeries = false;
    // A click in a cell outside the "Synch" column selects the active row (ICD-9 favourites).
    bool clickSelectsRow = false;

    bool isFavourites() const { return kind == Kind::Favourites; }
};

const CodeTableDefinition& cptCodesDefinition();
const CodeTableDefinition& icd9CodesDefinition();
const CodeTableDefinition& modifiersDefinition();
const CodeTableDefinition& icd9FavouritesDefinition();
const CodeTableDefinition& cptFavouritesDefinition();

// The code-set year that the lists show and every added or edited code carries.
constexpr int kCodeSetYear = 2005;

} // namespace brevoro
