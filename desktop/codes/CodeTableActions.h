#pragma once

#include "desktop/codes/CodeTableDefinition.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace brevoro {
class ResultSet;
}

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

// The values of a code row that the record boxes edit, as the boxes hold them (an empty year is "").
struct CodeEntry {
    enum Field { Code, Description, Year, FieldCount };
    std::array<QString, FieldCount> values;

    bool operator==(const CodeEntry&) const = default;
};
// The table columns of the entry's fields, in the order of CodeEntry::Field.
std::array<QString, CodeEntry::FieldCount> entryColumns(const CodeTableDefinition& def);
// The entry a row of the shown list holds.
CodeEntry entryOfRow(const CodeTableDefinition& def, const ResultSet& set, int row);
// The entry as the table holds it now, or nothing when the row is gone.
std::optional<CodeEntry> storedEntry(const CodeTableDefinition& def, qint64 key);
// The value a field is written with: texts as typed, the year as a number (empty: none).
QVariant entryValue(CodeEntry::Field field, const QString& text);

// The fields the user changed since the entry was started.
QList<CodeEntry::Field> changedFields(const CodeEntry& started, const CodeEntry& typed);
// The fields that the user and someone else (a HotSync) both changed, each to another value.
QList<CodeEntry::Field> conflictingFields(const CodeEntry& started, const CodeEntry& typed,
                                          const CodeEntry& stored);

// Records that the ICD-9 favourites changed (DEVICESYNCINFO.UpdateFavorites).
void markFavouritesChanged();

} // namespace brevoro::codes
