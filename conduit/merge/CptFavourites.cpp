/*
 * Plugs CPT codes into the generic favourites merge: a table of command, column and database names
 * plus a converter between record bytes and number/description pairs. syncFavourites drives both,
 * parsing handheld records first and building the replacements afterwards.
 */
#include "conduit/merge/CptFavourites.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/merge/FavouritesMerge.h"
#include "conduit/sync/Globals.h"
#include "handheld/clsCPTFavorites.h"
#include "handheld/clsPalmPrefrences.h"

namespace brevoro::conduit {

namespace {

const FavouriteKind& cptFavourites() {
    // Filled by position, so the order must match FavouriteKind's members; swapped commands would
    // still compile.
    static const FavouriteKind kind{
        QStringLiteral("FavCPT_Codes_Zvek"),
        cmd::LookupCPTFav,
        cmd::InsertCPTFav,
        cmd::LookupCPT,
        cmd::InsertCPT,
        cmd::SetCPTFavSyncBitTrue,
        cmd::SetCPTFavSyncBitFalse,
        cmd::LookupCPTFavToAddSortNumber,
        cmd::LookupCPTFavToAddSortDesc,
        QStringLiteral("CPT_Number_NV"),
        QStringLiteral("CPT_Desc_NV"),
        QStringLiteral(" - Error synchronizing CPT Favorites codes."),
    };
    return kind;
}

class CptFavouriteFormat : public FavouriteRecordFormat {
public:
    ParsedFavourite parse(const QByteArray& bytes) override {
        Parsed<clsCPTFavorites> parsed = clsCPTFavorites::ParseCPTFav(bytes);
        // Errors and completeness travel with the pair: the merge logs the errors and skips an
        // incomplete record.
        return {{parsed.record.CPT_Num, parsed.record.CPT_Desc}, parsed.errors, parsed.complete};
    }

    BuiltRecord build(const Favourite& favourite) const override {
        clsCPTFavorites record;
        record.CPT_Num = favourite.number;
        record.CPT_Desc = favourite.description;
        // A failed build makes the merge throw before the handheld list is replaced.
        return record.CreateCPTFavDBRecord();
    }
};

} // namespace

void SyncCPTFavorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals, FavouriteOrder order) {
    CptFavouriteFormat format;
    syncFavourites(cptFavourites(), format, system, de, globals, order);
}

void SyncCPTFavorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals) {
    // CPT favourites take their order from EMSortField, read afresh at each call.
    SyncCPTFavorites(system, de, globals, favouriteOrder(palmPreferences().EMSortField));
}

} // namespace brevoro::conduit
