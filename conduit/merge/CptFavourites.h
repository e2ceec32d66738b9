#pragma once

#include "handheld/FavouriteOrder.h"

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
struct SyncGlobals;

// SyncCPTFavorites: the twin of SyncEMICD9Favorites for the handheld database "FavCPT_Codes_Zvek",
// lkPalmCPT_T and lkCPT_T; its failure line is " - Error synchronizing CPT Favorites codes.". The
// conduit never creates lkPalmCPT_T: without it the merge fails and leaves the handheld list alone.
void SyncCPTFavorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals, FavouriteOrder order);
void SyncCPTFavorites(palm::SystemAdapter& system, DE1& de, SyncGlobals& globals);

} // namespace brevoro::conduit
