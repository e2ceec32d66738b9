#include "conduit/merge/RecordJudgement.h"

namespace brevoro::conduit {

// | origin known | restored | sent back | base known and equal | key changed, identified | row exists | record is        |
// |--------------|----------|-----------|----------------------|-------------------------|------------|------------------|
// | no           | -        | -         | -                    | -                       | -          | New              |
// | yes          | -        | -         | yes                  | -                       | yes        | Unchanged        |
// | yes          | -        | -         | yes                  | -                       | no         | DeletedOnDesktop |
// | yes          | no       | yes       | no                   | yes                     | -          | New (a restored backup handed the id out again) |
// | yes          | -        | -         | no                   | -                       | no         | AddedAgain       |
// | yes          | yes      | -         | no                   | -                       | yes        | OlderThanRow     |
// | yes          | no       | yes       | no                   | no                      | yes        | OlderThanRow     |
// | yes          | no       | no        | no                   | -                       | yes        | Changed          |
//
// A database known to be restored (its header went back) hands out again only the record ids given after
// its set was written; origin::rowOf knows no earlier record under those, so a record it knows there is the
// backup's own, whatever key its user corrected since the restore.
RecordIs judgeRecord(const RecordFacts& facts) {
    if (!facts.originKnown)
        return RecordIs::New;
    if (facts.baseKnown && facts.equalToBase)
        return facts.rowExists ? RecordIs::Unchanged : RecordIs::DeletedOnDesktop;
    if (!facts.restored && facts.sentBack && facts.identified && facts.keyChanged)
        return RecordIs::New;
    if (!facts.rowExists)
        return RecordIs::AddedAgain;
    return facts.sentBack || facts.restored ? RecordIs::OlderThanRow : RecordIs::Changed;
}

} // namespace brevoro::conduit
