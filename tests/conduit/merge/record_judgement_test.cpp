// What a handheld record is, from what the HotSync knows of it: each row of the decision table.
#include "conduit/merge/RecordJudgement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace brevoro::conduit {
namespace {

struct Case {
    const char* name;
    RecordFacts facts;
    RecordIs is;
};

// The facts, in order: origin known, sent back, base known, equal to base, key changed, identified, row exists,
// restored (its database's header went back since last seen).
const Case Cases[] = {
    {"NeverMerged", {false, false, false, false, false, true, false}, RecordIs::New},
    {"NeverMergedThoughARowHasItsId", {false, false, false, false, false, true, true}, RecordIs::New},
    // A HotSync stopped before the handheld learnt the row: the record, dirty still, is unchanged.
    {"UnchangedSinceAStoppedMerge", {true, false, true, true, false, true, true}, RecordIs::Unchanged},
    {"UnchangedSinceASentSet", {true, true, true, true, false, true, true}, RecordIs::Unchanged},
    {"UnchangedAndItsRowDeletedOnTheDesktop", {true, false, true, true, false, true, false},
     RecordIs::DeletedOnDesktop},
    {"UnchangedSentBackAndItsRowDeletedOnTheDesktop", {true, true, true, true, false, true, false},
     RecordIs::DeletedOnDesktop},
    {"TypedOnAfterAStoppedMerge", {true, false, true, false, false, true, true}, RecordIs::Changed},
    // A key corrected before the handheld learnt the row updates that row.
    {"KeyCorrectedAfterAStoppedMerge", {true, false, true, false, true, true, true}, RecordIs::Changed},
    {"KeyCorrectedOnADatabaseWithoutIdentity", {true, false, true, false, true, false, true}, RecordIs::Changed},
    // An origin row of an earlier build knows no base: the record merges as it did then.
    {"BaseNotKnownNotSentBack", {true, false, false, false, false, true, true}, RecordIs::Changed},
    {"BaseNotKnownSentBack", {true, true, false, false, false, true, true}, RecordIs::OlderThanRow},
    {"RestoredBackupTypedOn", {true, true, true, false, false, true, true}, RecordIs::OlderThanRow},
    {"RestoredBackupWithoutIdentityKeyChanged", {true, true, true, false, true, false, true},
     RecordIs::OlderThanRow},
    // A restored backup hands its record ids out again: another key under a sent-back id is another record.
    {"RecordIdHandedOutAgainAfterARestore", {true, true, true, false, true, true, true}, RecordIs::New},
    {"RecordIdHandedOutAgainAndThatRowDeleted", {true, true, true, false, true, true, false}, RecordIs::New},
    // A restored database: a record the base knows is the backup's own (the ids handed out again after the
    // restore are not known, origin::rowOf), merged for what was typed after the restore, a corrected key too.
    {"RestoredDatabasesRecordTypedOn", {true, true, true, false, false, true, true, true}, RecordIs::OlderThanRow},
    {"RestoredDatabasesRecordKeyCorrected", {true, true, true, false, true, true, true, true},
     RecordIs::OlderThanRow},
    {"RestoredDatabasesRecordOfAStoppedHotSyncTypedOn", {true, false, true, false, false, true, true, true},
     RecordIs::OlderThanRow},
    {"RestoredDatabasesRecordUnchanged", {true, true, true, true, false, true, true, true}, RecordIs::Unchanged},
    {"RestoredDatabasesRecordWhoseRowTheDesktopDeleted", {true, true, true, true, false, true, false, true},
     RecordIs::DeletedOnDesktop},
    {"RestoredDatabasesRecordTypedOnWhoseRowTheDesktopDeleted", {true, true, true, false, false, true, false, true},
     RecordIs::AddedAgain},
    {"TypedOnAndItsRowDeletedOnTheDesktop", {true, false, true, false, false, true, false}, RecordIs::AddedAgain},
    {"BaseNotKnownAndItsRowDeleted", {true, false, false, false, false, true, false}, RecordIs::AddedAgain},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class RecordJudgement : public ::testing::TestWithParam<Case> {};

TEST_P(RecordJudgement, DecidesWhatTheRecordIs) {
    EXPECT_EQ(int(judgeRecord(GetParam().facts)), int(GetParam().is));
}

INSTANTIATE_TEST_SUITE_P(Table, RecordJudgement, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevoro::conduit
