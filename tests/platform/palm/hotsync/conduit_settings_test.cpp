/*
 * Checks how the ini file decides the action of the next HotSync and how choices are written back
 * to it. A one-time action takes precedence over the permanent one until it is dropped or a new
 * permanent choice replaces it. Each test works on one ini path in its own temporary folder.
 */
#include "platform/palm/PalmError.h"
#include "platform/palm/hotsync/ConduitSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevoro::palm {
namespace {

class ConduitSettingsTest : public ::testing::Test {
protected:
    QString write(const QByteArray& content) {
        QFile f(path());
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("conduits.ini")); }
    QTemporaryDir m_dir;
};

TEST_F(ConduitSettingsTest, TheActionOfTheNextHotSync) {
    struct Case {
        const char* content; // nullptr: no file
        qint32 permanent;
        std::optional<qint32> next;
        qint32 forNextSync;
    };
    // NextAction wins when present: Action=3 with NextAction=6 gives 6, and Action=3 alone gives
    // 3. A missing file, empty file or foreign section gives 0.
    const Case cases[] = {
        {nullptr, 0, std::nullopt, 0},
        {"", 0, std::nullopt, 0},
        {"[Zvek]\nAction=3\n", 3, std::nullopt, 3},
        {"[Zvek]\nAction=3\nNextAction=6\n", 3, 6, 6},
        {"[Zvek]\nNextAction=2\n", 0, 2, 2},
        {"[Other]\nAction=6\n", 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        // The cases share one path, so the previous file must go or the no-file case would depend
        // on its place in the table.
        QFile::remove(path());
        if (c.content)
            write(c.content);
        const ConduitSettings settings(path());
        EXPECT_EQ(settings.permanentAction(), c.permanent);
        EXPECT_EQ(settings.nextAction(), c.next);
        EXPECT_EQ(settings.actionForNextSync(), c.forNextSync);
    }
}

TEST_F(ConduitSettingsTest, AValueThatIsNoNumberIsAnErrorNotASynchronize) {
    // Falling back to 0 here would silently run a synchronize, since 0 is that action.
    write("[Zvek]\nAction=often\n");
    try {
        ConduitSettings(path()).actionForNextSync();
        FAIL() << "no error";
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), errors::ReadFailed);
        EXPECT_TRUE(e.description().contains(path()));
    }
}

TEST_F(ConduitSettingsTest, ChoicesAreKeptAsTheyWereMeant) {
    const ConduitSettings settings(path());
    // Preference 2 sets the action for one sync only, so the permanent action stays 0.
    settings.applyChoice(6, 2);
    EXPECT_EQ(settings.permanentAction(), 0);
    EXPECT_EQ(settings.actionForNextSync(), 6);
    settings.dropNextAction();
    EXPECT_EQ(settings.actionForNextSync(), 0);

    settings.applyChoice(2, 2);
    // Preference 1 stores a permanent action and also clears the pending one-time 2.
    settings.applyChoice(3, 1);
    EXPECT_EQ(settings.permanentAction(), 3);
    EXPECT_EQ(settings.nextAction(), std::nullopt);
}

TEST(SyncActionName, CaptionsOfTheDialog) {
    EXPECT_EQ(syncActionName(0), QStringLiteral("Synchronize the files"));
    EXPECT_EQ(syncActionName(2), QStringLiteral("Handheld overwrite Desktop"));
    EXPECT_EQ(syncActionName(3), QStringLiteral("Desktop Overwrites handheld"));
    EXPECT_EQ(syncActionName(6), QStringLiteral("Do nothing"));
    // An action without a caption is shown by its number.
    EXPECT_EQ(syncActionName(5), QStringLiteral("action 5"));
}

} // namespace
} // namespace brevoro::palm
