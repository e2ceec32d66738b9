/*
 * Runs the commands named in a window's definition for duplicate tests, deletes, copies to the
 * favourites and sync flags, and compares typed entries with stored ones. Lookups that use a named
 * command share one helper, which closes the command's result set before and after use so that
 * loops can run the same command for row after row. No transaction is started here: a caller whose
 * steps must succeed or fail together provides it, as the window's save does around
 * completeCodeTable.
 */
#include "desktop/codes/CodeTableActions.h"

#include "desktop/core/CommandNames.h"
#include "desktop/core/deBrevoroPC.h"

#include <QSqlQuery>

namespace brevoro::codes {

namespace {

// Runs a lookup and closes its result set again, whatever happens, so the next lookup can run.
template <typename Read> auto lookup(const QString& command, const QVariantList& params, Read&& read) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(command))
        de.close(command);
    // The destructor runs after read has produced its result and also when run or read throws. The
    // result must therefore be a plain value, not something that still points into the set.
    struct Closer {
        const QString& name;
        ~Closer() {
            deBrevoroPC& de = deBrevoroPC::instance();
            if (de.isOpen(name))
                de.close(name);
        }
    } closer{command};
    return read(de.run(command, params));
}

} // namespace

bool anyRow(const QString& command, const QVariantList& params) {
    return lookup(command, params, [](ResultSet& rs) { return rs.recordCount() > 0; });
}

bool isDuplicate(const CodeTableDefinition& def, const QString& code) {
    if (def.isFavourites())
        return anyRow(def.duplicateCommand, {code, kCodeSetYear});
    return anyRow(def.duplicateCommand, {code});
}

// The count comes from looking for each row after its delete: with ids 4, 7 and 9, where a charge
// uses 7, the result is 1. An id whose row was already gone is not counted.
int deleteUnusedCodes(const CodeTableDefinition& def, const QList<qint64>& ids) {
    int kept = 0;
    for (qint64 id : ids) {
        deBrevoroPC::instance().execute(def.conditionalDelete, {id});
        // The delete spares a code that a charge uses: a row still there was in use.
        if (anyRow(def.rowExistsCommand, {id}))
            ++kept;
    }
    return kept;
}

void deleteFavourites(const CodeTableDefinition& def, const QList<qint64>& ids) {
    for (qint64 id : ids)
        deBrevoroPC::instance().execute(def.deleteCommand, {id});
}

int sendToFavourites(const CodeTableDefinition& def, const QList<CodeText>& codes) {
    int added = 0;
    for (const CodeText& c : codes) {
        // Looked up afresh for each code, so a code selected twice is found the second time and
        // not inserted again.
        if (anyRow(def.favouriteLookup, {c.code, kCodeSetYear}))
            continue;
        deBrevoroPC::instance().execute(def.favouriteInsert, {c.code, c.description, kCodeSetYear});
        ++added;
    }
    return added;
}

// With 5 selected and 3 added, the first line reports 3 and the second reports 5 - 3 = 2; with 5
// added there is no second line.
QString sentToFavouritesMessage(const CodeTableDefinition& def, int selected, int added) {
    QString text = QStringLiteral("%1 %2 code(s) added to Favorites List.").arg(added).arg(def.sentNoun);
    if (added != selected)
        text += QStringLiteral("\r%1 %2 code(s) already exist in the Favorites List and were not added.")
                    .arg(selected - added)
                    .arg(def.sentNoun);
    return text;
}

bool completeCodeTable(const CodeTableDefinition& def, const QString& code, const QString& description) {
    if (anyRow(def.codeTableLookup, {code}))
        return false;
    deBrevoroPC::instance().execute(def.codeTableInsert, {code, description, kCodeSetYear});
    return true;
}

void setSyncFlags(const CodeTableDefinition& def, const QList<qint64>& ids, bool on) {
    for (qint64 id : ids)
        deBrevoroPC::instance().execute(on ? def.syncOneCommand : def.unsyncOneCommand, {id});
}

void setAllSyncFlags(const CodeTableDefinition& def, bool on) {
    deBrevoroPC::instance().execute(on ? def.syncAllCommand : def.unsyncAllCommand);
}

// Reading the flag back, rather than inverting what the grid shows, keeps the result right when
// the list is out of date. A row that is gone reads as false.
bool toggleSyncFlag(const CodeTableDefinition& def, qint64 id) {
    deBrevoroPC::instance().execute(def.toggleSyncCommand, {id});
    return lookup(def.readSyncCommand, {id},
                  [](ResultSet& rs) { return rs.recordCount() > 0 && rs.value(0, 0).toInt() != 0; });
}

std::array<QString, CodeEntry::FieldCount> entryColumns(const CodeTableDefinition& def) {
    return {def.codeField, def.descField, def.yearField};
}

namespace {

// A null must become an empty text, as a null number would otherwise turn into "0" and no longer
// match an empty year box.
QString entryText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

} // namespace

CodeEntry entryOfRow(const CodeTableDefinition& def, const ResultSet& set, int row) {
    CodeEntry entry;
    const auto columns = entryColumns(def);
    for (int f = 0; f < CodeEntry::FieldCount; ++f)
        entry.values[f] = entryText(set.value(row, columns[f]));
    return entry;
}

std::optional<CodeEntry> storedEntry(const CodeTableDefinition& def, qint64 key) {
    const auto columns = entryColumns(def);
    // Table and column names come from the window's definition, never from input; the key is bound.
    QSqlQuery q = deBrevoroPC::instance().BrevoroConnPC().exec(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
            .arg(columns[0], columns[1], columns[2], def.table, def.keyField),
        {key});
    if (!q.next())
        return std::nullopt;
    CodeEntry entry;
    for (int f = 0; f < CodeEntry::FieldCount; ++f)
        entry.values[f] = entryText(q.value(f));
    return entry;
}

QVariant entryValue(CodeEntry::Field field, const QString& text) {
    if (field != CodeEntry::Year)
        return text;
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.toInt());
}

// The comparison is by exact text. Edit puts 2005 in the year box after taking the starting
// values, so a row from 2004 reports Year as changed even if the user typed nothing.
QList<CodeEntry::Field> changedFields(const CodeEntry& started, const CodeEntry& typed) {
    QList<CodeEntry::Field> fields;
    for (int f = 0; f < CodeEntry::FieldCount; ++f)
        if (typed.values[f] != started.values[f])
            fields.append(CodeEntry::Field(f));
    return fields;
}

// For a field started as A and typed as B, a stored C is a conflict; a stored A was not touched by
// others, and a stored B already agrees. A field the user left alone is not reported.
QList<CodeEntry::Field> conflictingFields(const CodeEntry& started, const CodeEntry& typed,
                                          const CodeEntry& stored) {
    QList<CodeEntry::Field> fields;
    for (CodeEntry::Field f : changedFields(started, typed))
        if (stored.values[f] != started.values[f] && stored.values[f] != typed.values[f])
            fields.append(f);
    return fields;
}

void markFavouritesChanged() {
    deBrevoroPC::instance().execute(cmd::SetFavoritesAsDirty);
}

} // namespace brevoro::codes
