#include "conduit/merge/FavouritesMerge.h"

#include "common/Error.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/FavouritesReplace.h"
#include "conduit/merge/WriteBatch.h"
#include "conduit/sync/Globals.h"
#include "conduit/sync/RecordErrorLog.h"
#include "conduit/sync/ServerLoss.h"
#include "conduit/sync/SyncError.h"
#include "conduit/sync/SyncLogText.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/SystemAdapter.h"

#include <memory>

namespace brevoro::conduit {

namespace {

// A favourite that cannot be written: its number or description is missing, or its record cannot be
// built. Reported like any other failure of the merge.
constexpr qint32 FavouriteNotWritable = errnum::kProviderUnspecified;

// A handheld database that the handheld does not hold: the merge creates it.
struct FavouritesMissing {};

// Opens the handheld database. A damaged or unreadable one fails like any other step of the merge.
std::unique_ptr<palm::RecordAdapter> openFavourites(palm::DbQuery& query, const QString& name) {
    try {
        return query.openRecordDb(name);
    } catch (const BrevoroError& e) {
        if (e.number() != palm::errors::DatabaseNotFound)
            throw;
    }
    throw FavouritesMissing{};
}

class FavouritesMerge {
public:
    FavouritesMerge(const FavouriteKind& kind, FavouriteRecordFormat& format, palm::SystemAdapter& system,
                    DE1& de)
        : m_kind(kind), m_format(format), m_system(system), m_de(de) {}

    // Every live favourite on the handheld becomes a flagged favourite of the database.
    void flagHandheldFavourites(palm::RecordAdapter& database) {
        database.prepareReads(0);
        palm::PalmRecord record;
        while (database.readNextRecord(record)) {
            // A favourite the physician deleted on the handheld leaves the list; it is not sent back.
            if (record.isDeleted())
                continue;
            const ParsedFavourite parsed = m_format.parse(record.data);
            logRecordErrors(m_system, parsed.errors);
            // A damaged record carries no favourite that could be trusted into the code tables.
            if (!parsed.complete)
                continue;
            adopt(parsed.favourite);
        }
    }

    // The flagged favourites in the order the handheld application asked for, every record built.
    QList<QByteArray> buildFlagged(FavouriteOrder order, QStringList& numbers) {
        RecordSet& rows = m_de.open(order == FavouriteOrder::ByNumberAscending ? m_kind.flaggedByNumber
                                                                               : m_kind.flaggedByDescription);
        QList<QByteArray> records;
        for (; !rows.eof(); rows.moveNext()) {
            const QVariant number = rows.field(m_kind.numberColumn);
            const QVariant description = rows.field(m_kind.descriptionColumn);
            if (number.isNull() || description.isNull())
                throw ConduitError(FavouriteNotWritable,
                                   QStringLiteral("A flagged favourite has no number or no description."));
            const BuiltRecord built = m_format.build({number.toString(), description.toString()});
            if (!built.ok()) {
                logRecordErrors(m_system, {*built.error});
                throw ConduitError(built.error->number, built.error->description, built.error->source);
            }
            records.append(built.bytes);
            numbers.append(number.toString());
        }
        rows.close();
        return records;
    }

    void clearFlags(const QStringList& numbers) {
        for (const QString& number : numbers)
            m_de.execute(m_kind.setSyncBitFalse, {number});
    }

private:
    void adopt(const Favourite& favourite) {
        RecordSet& known = m_de.open(m_kind.lookupFavourite, {favourite.number});
        if (known.eof()) {
            m_de.execute(m_kind.insertFavourite, {favourite.number, favourite.description});
            RecordSet& code = m_de.open(m_kind.lookupCode, {favourite.number});
            const bool codeKnown = !code.eof();
            code.close();
            if (!codeKnown)
                m_de.execute(m_kind.insertCode, {favourite.number, favourite.description});
        }
        known.close();
        m_de.execute(m_kind.setSyncBitTrue, {favourite.number});
    }

    const FavouriteKind& m_kind;
    FavouriteRecordFormat& m_format;
    palm::SystemAdapter& m_system;
    DE1& m_de;
};

} // namespace

QString favouritesFailureLine(const QString& failureText, qint32 number, const QString& description) {
    return ConduitName + failureText + QStringLiteral("  Error number: ") + logtext::numberWithSign(number) +
           QStringLiteral(" Error description: ") + description;
}

void syncFavourites(const FavouriteKind& kind, FavouriteRecordFormat& format, palm::SystemAdapter& system,
                    DE1& de, SyncGlobals& globals, FavouriteOrder order) {
    palm::DbQuery query(system.context());
    std::unique_ptr<palm::RecordAdapter> database;
    FavouritesMerge merge(kind, format, system, de);
    // Call only inside a catch block: the merge ends on its failure path, the handheld's file as it was.
    const auto fail = [&] {
        const ErrorInfo error = currentErrorInfo();
        if (database) {
            try {
                database->discardChanges();
            } catch (...) {
            }
        }
        for (const QString& name :
             {kind.lookupFavourite, kind.lookupCode, kind.flaggedByDescription, kind.flaggedByNumber})
            de.recordSet(name).close();
        // The pass ends at a lost server and says so once.
        passOnServerLoss();
        system.putLogText(favouritesFailureLine(kind.failureText, error.number, error.description),
                          palm::activity::Warning, true, 0);
        globals.noSyncError = false;
    };
    try {
        database = openFavourites(query, kind.handheldDatabase);
    } catch (const FavouritesMissing&) {
        // A failure to create it passes out of the merge to the sync pass.
        query.makeRecordDb(kind.handheldDatabase, palm::RecordAdapterClass, FavouritesCreator);
    } catch (...) {
        fail();
        return;
    }
    try {
        // A database just created is opened once more; when that fails too the merge ends here.
        if (!database)
            database = query.openRecordDb(kind.handheldDatabase);
        {
            WriteBatch flagging(de, QStringLiteral("favourites"));
            flagging.begin();
            merge.flagHandheldFavourites(*database);
            flagging.commit();
        }
        QStringList numbers;
        const QList<QByteArray> records = merge.buildFlagged(order, numbers);
        replaceFavouriteRecords(*database, records);
        // The flags are cleared only once the handheld's file holds the favourites they stand for.
        database->flush();
        WriteBatch clearing(de, QStringLiteral("favourites"));
        clearing.begin();
        merge.clearFlags(numbers);
        clearing.commit();
    } catch (...) {
        fail();
    }
}

} // namespace brevoro::conduit
