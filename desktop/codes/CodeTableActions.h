#pragma once

#include "desktop/codes/CodeTableDefinition.h"

#include <QList>
#include <QString>

namespace brevoro::codes {

// The database work of the code and favourites windows, apart from any widget: each function runs the
// window's named commands on the data environment and leaves no lookup result set open.

// True when the command returns at least one row for these values.
bool anyRow(const QString& command, const QVariantList& params);

// The code table's duplicate test: the code exists under any year (code windows), or a favourite of the
// code-set year has it (favourites windows).
bool isDuplicate(const CodeTableDefinition& def, const QString& code);

// Deletes each code that no charge uses; returns how many were kept because a charge uses them.
int deleteUnusedCodes(const CodeTableDefinition& def, const QList<qint64>& ids);
// Deletes favourites by key.
void deleteFavourites(const CodeTableDefinition& def, const QList<qint64>& ids);

struct CodeText {
    QString code;
    QString description;
};
// Adds each code that the favourites list lacks for the code-set year; returns how many it added.
int sendToFavourites(const CodeTableDefinition& def, const QList<CodeText>& codes);
// "<added> <noun> code(s) added to Favorites List." and, when some were present, a second line.
QString sentToFavouritesMessage(const CodeTableDefinition& def, int selected, int added);

// After a favourite was saved with a changed code: adds the code to the code table when the table
// lacks it under any year. Returns whether it added it.
bool completeCodeTable(const CodeTableDefinition& def, const QString& code, const QString& description);

void setSyncFlags(const CodeTableDefinition& def, const QList<qint64>& ids, bool on);
void setAllSyncFlags(const CodeTableDefinition& def, bool on);
// Flips the stored flag of one favourite and returns the value now stored.
bool toggleSyncFlag(const CodeTableDefinition& def, qint64 id);

// Records that the ICD-9 favourites changed (DEVICESYNCINFO.UpdateFavorites).
void markFavouritesChanged();

} // namespace brevoro::codes
