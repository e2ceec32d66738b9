/*
 * Fits the shared favourites merge to the ICD-9 list. A constant supplies the database name,
 * commands, columns and error text, and a format object translates between handheld records and
 * number and description pairs. The short SyncEMICD9Favorites turns the preference's sort field
 * into an order and calls the long one, which hands both pieces to syncFavourites. The format
 * object carries a value from parsing over to building, so records must be read before any is
 * built.
 */
#include "conduit/merge/IcdFavourites.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/merge/FavouritesMerge.h"
#include "conduit/sync/Globals.h"
#include "handheld/EMICD9.h"
#include "handheld/clsPalmPrefrences.h"

namespace brevoro::conduit {

namespace {

const FavouriteKind& icdFavourites() {
    static const FavouriteKind kind{
        QStringLiteral("EMIcd9_Zvek"),
        cmd::LookupEMCode,
        cmd::InsertEMCode,
        cmd::LookupICD9,
        cmd::InsertICD9,
        cmd::SetEMICDSyncBitTrue,
        cmd::SetEMICDSyncBitFalse,
        cmd::LookupEMICDFavToAddSortNumber,
        cmd::LookupEMICDFavToAddSortDesc,
        QStringLiteral("EM_Number_NV"),
        QStringLiteral("EM_Desc_NV"),
        QStringLiteral(" - Error synchronizing EMICD9 codes."),
    };
    return kind;
}

// The MRU value belongs to the handheld application; the records written carry the value of the last
// record read, as the handheld has always received them.
class IcdFavouriteFormat : public FavouriteRecordFormat {
public:
    ParsedFavourite parse(const QByteArray& bytes) override {
        Parsed<EMICD9> parsed = EMICD9::ParseEMICD(bytes);
        // An incomplete parse keeps the earlier value, so a half-read record cannot pass its MRU
        // on to the records built later.
        if (parsed.complete)
            m_mru = parsed.record.MRU;
        return {{parsed.record.EM_ICD9, parsed.record.EM_ICD9_Desc}, parsed.errors, parsed.complete};
    }

    BuiltRecord build(const Favourite& favourite) const override {
        EMICD9 record;
        record.MRU = m_mru;
        record.EM_ICD9 = favourite.number;
        record.EM_ICD9_Desc = favourite.description;
        return record.CreateEMICDDBRecord();
    }

private:
    // Stays 0 when no record parses completely, as with an empty handheld list, and build then
    // writes 0.
    qint32 m_mru = 0;
};

} // namespace

void SyncEMICD9Favorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals, FavouriteOrder order) {
    // A new format for each call, so no MRU is carried over from an earlier run.
    IcdFavouriteFormat format;
    syncFavourites(icdFavourites(), format, system, de, globals, order);
}

void SyncEMICD9Favorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals) {
    SyncEMICD9Favorites(system, de, globals, favouriteOrder(palmPreferences().EMSortField));
}

} // namespace brevoro::conduit
