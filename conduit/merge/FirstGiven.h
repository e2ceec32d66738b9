#pragma once

#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"

#include <QString>

#include <optional>

namespace brevoro::conduit::origin {
struct Origin;
}

// What a restored backup's record held, against what it holds now. A backup holds each record as the set
// it was taken of had it: as that set wrote it (or as first merged, for a record the handheld made or one of
// a database without identity: its base frozen for that identity), as a later HotSync merged it while the
// set was still on the handheld (its last base), or, for a row an earlier build wrote, as the record was
// first given (the fields' texts kept with the row). A field that holds one of those is the old copy's, the
// desktop's row may have changed it since; one that holds something else was typed after the restore.
namespace brevoro::conduit::firstgiven {

// The record a restored copy merges as: `desktop` (the record filled from its row) with every field that
// `handheld` holds otherwise than every state the backup can have held of it (`known`). None when the
// handheld changed nothing since, or when nothing is known of what the backup held. Fields the backup holds
// older than the row are not changes.
std::optional<PtPatient> typedSince(const origin::Origin& known, const PtPatient& handheld, PtPatient desktop);
std::optional<PtVisit> typedSince(const origin::Origin& known, const PtVisit& handheld, PtVisit desktop);

} // namespace brevoro::conduit::firstgiven
