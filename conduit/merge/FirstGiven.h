#pragma once

#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"

#include <QString>

#include <optional>

namespace brevoro::conduit::origin {
struct Origin;
}

// What a handheld record held when the handheld first gave it to a HotSync, kept with its origin row. A
// backup taken before the handheld's first HotSync and restored later brings back records without a set's
// identity, older than their rows: a field that still holds what the handheld first gave is the old copy's
// (the desktop's row may have changed it since), one that holds something else was typed after the restore.
namespace brevoro::conduit::firstgiven {

// The record's fields, as text for the origin row.
QString of(const PtPatient& patient);
QString of(const PtVisit& visit);

// The record a restored copy merges as: `desktop` (the record filled from its row) with every field that
// `handheld` holds otherwise than it did when first given (`firstGiven`, as of() wrote it). None when the
// handheld changed nothing since, or when nothing is known of what it first gave (a row of an earlier build).
std::optional<PtPatient> typedSince(const QString& firstGiven, const PtPatient& handheld, PtPatient desktop);
std::optional<PtVisit> typedSince(const QString& firstGiven, const PtVisit& handheld, PtVisit desktop);

// The same for a record of a restored backup that an earlier HotSync knew (`known`): what the backup itself
// held of it is its base (the record as last merged or written under the backup's own identity), or what it
// first held where no base is kept. Fields the backup holds older than the row are not changes.
std::optional<PtPatient> typedSince(const origin::Origin& known, const PtPatient& handheld, PtPatient desktop);
std::optional<PtVisit> typedSince(const origin::Origin& known, const PtVisit& handheld, PtVisit desktop);

} // namespace brevoro::conduit::firstgiven
