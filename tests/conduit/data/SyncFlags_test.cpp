/*
 * Writes small registry files into a temporary folder, opens each one as its own
 * registry::Registry and checks the two switches that ReadSyncFlags returns. The cases cover text
 * and dword data, an absent value, a file that does not exist and a text that is no number.
 */
#include "conduit/data/SyncFlags.h"

#include "common/Error.h"
#include "de1_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

TEST(SyncFlags, OnForOneOrMinusOneAsTextOrNumberOffOtherwise) {
    struct Case {
        const char* value; // the registry file's data part, or empty for no value
        bool on;
    };
    // dword:ffffffff is -1 when taken as a signed 32-bit number, so it has to count as on like the
    // text "-1". hex:01 is binary data and stays off, although its single byte is 1.
    const QList<Case> cases = {
        {"\"1\"", true},           {"\"-1\"", true},
        {"dword:00000001", true},  {"dword:ffffffff", true},
        {"dword:00000002", false}, {"dword:00000000", false},
        {"\"0\"", false},          {"\"2\"", false},
        {"hex:01", false},         {"", false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString data = QString::fromLatin1(c.value);
        // One arg() call fills both %1 places, so the two switches get the same data. An empty
        // value leaves the key without either line.
        const QString lines =
            data.isEmpty() ? QString()
                           : QStringLiteral("\"NetworkDB\"=%1\r\n\"SyncAllActivePatients\"=%1\r\n").arg(data);
        // The helper truncates and rewrites the same registry.reg, so each case needs a Registry
        // of its own.
        const registry::Registry reg(test::writeBrevoroKey(dir.path(), lines));
        const SyncFlags flags = ReadSyncFlags(reg);
        EXPECT_EQ(flags.networkDB, c.on);
        EXPECT_EQ(flags.syncAllActivePatients, c.on);
    }
}

TEST(SyncFlags, EachSwitchIsReadOnItsOwnAndAMissingKeyLeavesBothOff) {
    QTemporaryDir dir;
    const registry::Registry one(
        test::writeBrevoroKey(dir.path(), "\"SyncAllActivePatients\"=dword:00000001\r\n"));
    EXPECT_FALSE(ReadSyncFlags(one).networkDB);
    EXPECT_TRUE(ReadSyncFlags(one).syncAllActivePatients);

    const registry::Registry none(dir.filePath("missing.reg"));
    const SyncFlags flags = ReadSyncFlags(none);
    EXPECT_FALSE(flags.networkDB);
    EXPECT_FALSE(flags.syncAllActivePatients);
}

TEST(SyncFlags, ATextThatIsNoNumberIsATypeMismatchForTheCaller) {
    QTemporaryDir dir;
    const registry::Registry reg(test::writeBrevoroKey(dir.path(), "\"NetworkDB\"=\"yes\"\r\n"));
    try {
        ReadSyncFlags(reg);
        ADD_FAILURE() << "read";
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

} // namespace
} // namespace brevoro::conduit
