#include "conduit/merge/RecordOrigin.h"
#include "platform/palm/PdbFile.h"

#include <gtest/gtest.h>

#include <ostream>

namespace brevoro::conduit {
namespace {

// A handheld database's SortInfo block before a set is written into it, and what it must hold after:
// our identity where the block is free or already ours, and someone else's block exactly as it was.
struct SortInfoCase {
    const char* name;
    QByteArray before;
    bool carriesTheNewSet;
};

void PrintTo(const SortInfoCase& c, std::ostream* out) {
    *out << c.name;
}

const QString NewSet = QStringLiteral("0f6b1c2e-8d3a-4b7e-9a51-2c7d4e8f9a10");

class HandheldIdentity : public ::testing::TestWithParam<SortInfoCase> {};

TEST_P(HandheldIdentity, IsWrittenOnlyWhereTheBlockIsFreeOrOurs) {
    palm::PdbFile database;
    database.sortInfo = GetParam().before;
    origin::setHandheldIdentity(database, NewSet);
    if (GetParam().carriesTheNewSet) {
        EXPECT_EQ(origin::handheldIdentity(database), NewSet);
    } else {
        EXPECT_EQ(database.sortInfo, GetParam().before);
        EXPECT_TRUE(origin::handheldIdentity(database).isEmpty());
    }
}

const SortInfoCase SortInfoCases[] = {
    {"NoSortInfoBlock", QByteArray(), true},
    {"AnEarlierSetOfOurs", QByteArray("Brevoro HotSync set 5e1d0a9c-3b2f-4c6d-8e7a-1f0b2c3d4e5f"), true},
    {"SomeoneElsesBlock", QByteArray("\x00\x01sort order", 12), false},
    {"SomeoneElsesBlockThatMerelyMentionsUs", QByteArray("by Brevoro HotSync set"), false},
};

INSTANTIATE_TEST_SUITE_P(SortInfo, HandheldIdentity, ::testing::ValuesIn(SortInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevoro::conduit
