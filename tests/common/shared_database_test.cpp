/*
 * Feeds file-system type numbers to fileSystemOf, hands the result to refusalFor with a path and
 * an on/off switch, and checks the text that comes back. An empty text means no refusal; a refusal
 * must name the path, the file system and the PostgreSQL alternative. Each table row runs as its
 * own test.
 */
#include "common/SharedDatabase.h"

#include <gtest/gtest.h>

using namespace brevoro::shared;

namespace {

struct MagicCase {
    const char* name;
    qint64 magic;
    bool network;
};

class FileSystemMagic : public testing::TestWithParam<MagicCase> {};

// The kernel's type number alone decides, whatever the path looks like.
TEST_P(FileSystemMagic, DecidesWhetherASharedFileIsRefused) {
    const MagicCase& c = GetParam();
    const FileSystem fs = fileSystemOf(c.magic);
    EXPECT_EQ(fs.kind == FileSystemKind::Network, c.network);
    const QString local = QStringLiteral("/home/practice/brevoro.db");
    const QString refusal = refusalFor(local, true, fs);
    EXPECT_EQ(!refusal.isEmpty(), c.network);
    if (c.network) {
        EXPECT_TRUE(refusal.contains(local));
        EXPECT_TRUE(refusal.contains(fs.name));
        EXPECT_TRUE(refusal.contains(QStringLiteral("PostgreSQL server")));
        EXPECT_TRUE(refusal.contains(QStringLiteral("postgresql://")));
    }
    // The switch off, or the database on a server: nothing is refused.
    EXPECT_TRUE(refusalFor(local, false, fs).isEmpty());
    EXPECT_TRUE(refusalFor(QStringLiteral("postgresql://server/brevoro"), true, fs).isEmpty());
}

// CifsAsSignedWord is the Cifs number after passing through a signed 32-bit word: 0xFF534D42
// becomes -11317950 and stays negative when widened to qint64, so both forms must be recognised.
// The first column ends up in the test names and must be unique, with no spaces or punctuation.
const MagicCase kMagics[] = {
    {"Nfs", 0x6969, true},
    {"Smb", 0x517B, true},
    {"Cifs", 0xFF534D42, true},
    {"CifsAsSignedWord", qint64(qint32(0xFF534D42)), true},
    {"Smb2", 0xFE534D42, true},
    {"NineP", 0x01021997, true},
    {"FuseSshfs", 0x65735546, true},
    {"Ceph", 0x00C36400, true},
    {"Ext4", 0xEF53, false},
    {"Xfs", 0x58465342, false},
    {"Btrfs", 0x9123683E, false},
    {"Tmpfs", 0x01021994, false},
    {"Overlay", 0x794C7630, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, FileSystemMagic, testing::ValuesIn(kMagics),
                         [](const auto& info) { return std::string(info.param.name); });

// With no file system given, the switch alone is not enough to refuse a local path.
TEST(FileSystemMagic, AnUnknownFileSystemIsNotRefused) {
    EXPECT_TRUE(refusalFor(QStringLiteral("/x/brevoro.db"), true, std::nullopt).isEmpty());
    EXPECT_TRUE(fileSystemMagic(QStringLiteral("/")).has_value());
}

} // namespace
