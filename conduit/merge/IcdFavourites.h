#pragma once

#include "handheld/FavouriteOrder.h"

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
struct SyncGlobals;

// SyncEMICD9Favorites: merges the ICD-9 favourites of the handheld database "EMIcd9_Zvek" into
// lkPalmEM_T (and lkICD_T), then gives the handheld every flagged favourite in `order` and clears the
// flags of those written. The handheld list is replaced in one step once every record is built, so a
// failure leaves it as it was. A failure is logged as " - Error synchronizing EMICD9 codes." and
// clears globals.noSyncError; only a failure to create the missing handheld database passes out.
void SyncEMICD9Favorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals, FavouriteOrder order);
// The same in the order that the handheld application's preference block asked for.
void SyncEMICD9Favorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals);

} // namespace brevoro::conduit
