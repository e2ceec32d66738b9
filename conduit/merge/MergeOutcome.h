#pragma once

namespace brevoro::conduit {

// What became of one handheld record in its merge. The link step that follows it removes an unlinked
// record from the handheld only when that loses nothing: never a record whose merge failed, for its
// data is then in neither place but the handheld.
enum class MergeOutcome {
    Merged,  // the record reached the database (or was matched to its row)
    Skipped, // left alone on purpose: its parent still has no database identifier
    Removed, // taken off the handheld by the merge itself (a charge without a procedure code)
    Failed   // logged; the record did not reach the database
};

} // namespace brevoro::conduit
