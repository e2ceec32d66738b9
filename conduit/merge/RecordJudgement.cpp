#include "conduit/merge/RecordJudgement.h"

namespace brevoro::conduit {

// | origin known | sent back | base known and equal | key changed, identified | row exists | record is        |
// |--------------|-----------|----------------------|-------------------------|------------|------------------|
// | no           | -         | -                    | -                       | -          | New              |
// | yes          | yes       | no                   | yes                     | -          | New (a restored backup handed the id out again) |
// | yes          | -         | yes                  | -                       | yes        | Unchanged        |
// | yes          | -         | yes                  | -                       | no         | DeletedOnDesktop |
// | yes          | no        | no                   | -                       | yes        | Changed          |
// | yes          | yes       | no                   | no                      | yes        | OlderThanRow     |
// | yes          | -         | no                   | -                       | no         | AddedAgain       |
RecordIs judgeRecord(const RecordFacts& facts) {
    if (!facts.originKnown)
        return RecordIs::New;
    const bool unchanged = facts.baseKnown && facts.equalToBase;
    if (!unchanged && facts.sentBack && facts.identified && facts.keyChanged)
        return RecordIs::New;
    if (unchanged)
        return facts.rowExists ? RecordIs::Unchanged : RecordIs::DeletedOnDesktop;
    if (!facts.rowExists)
        return RecordIs::AddedAgain;
    return facts.sentBack ? RecordIs::OlderThanRow : RecordIs::Changed;
}

} // namespace brevoro::conduit
