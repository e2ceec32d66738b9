#pragma once

#include "platform/registry/Registry.h"

namespace brevoro::conduit {

// The conduit's two registry switches under HKEY_CLASSES_ROOT\Brevoro.
struct SyncFlags {
    bool networkDB = false;             // `NetworkDB`: a handheld may change PCs although it holds patients
    bool syncAllActivePatients = false; // `SyncAllActivePatients`: send every active patient, not the flagged
};

// Reads both switches afresh. A switch is on when its value, text or number, reads as 1 or -1; off when
// it is missing (the key too), of another type, or any other number. A value that exists but reads as no
// number throws BrevoroError 13 ("Type mismatch") to the caller.
SyncFlags ReadSyncFlags(const registry::Registry& reg = registry::Registry::instance());

} // namespace brevoro::conduit
