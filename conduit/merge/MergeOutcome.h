#pragma once

namespace brevoro::conduit {

// What became of one handheld record in its merge. The link step that follows it removes an unlinked
// record from the handheld only when that loses nothing: never a record whose merge failed, for its
// data is then in neither place but the handheld.
enum class MergeOutcome {
    Merged,  // the record reached the database (or was matched to its row)
    Skipped, // left alone on purpose: its parent still has no database identifier
    Removed, // taken off the handheld by the merge itself (a charge without a procedure code)
    Dropped, // unchanged since the HotSync last merged it, and its row deleted on the desktop since: it
             // leaves the handheld with nothing written and is filed nowhere
    Failed   // logged; the record did not reach the database
};

// A merge step's success as its outcome.
inline MergeOutcome mergedIf(bool merged) {
    return merged ? MergeOutcome::Merged : MergeOutcome::Failed;
}

} // namespace brevoro::conduit
