// The HotSync poll's decisions, with the database and the notice replaced by a small script.
#include "desktop/core/HotSyncPoll.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace brevoro {
namespace {

// Plays the world around the poll and records, in order, what the poll asked of it.
struct PollWorld {
    bool flag = false;
    int failingReads = 0;  // the next n reads fail
    int failingClears = 0; // the next n clears fail
    bool noticeFails = false;
    std::function<void()> duringNotice; // runs while the notice is "on screen" (a nested event loop)
    QStringList calls;
    int reports = 0;

    HotSyncPoll::Services services() {
        HotSyncPoll::Services s;
        s.refreshRequested = [this] {
            calls << QStringLiteral("read");
            if (failingReads > 0) {
                --failingReads;
                throw BrevoroError(errnum::kProviderUnspecified, QStringLiteral("database is locked"));
            }
            return flag;
        };
        s.showNotice = [this](QWidget*) {
            calls << QStringLiteral("notice");
            if (duringNotice)
                duringNotice();
            if (noticeFails)
                throw BrevoroError(errnum::kChargesRefresh, QStringLiteral("refresh failed"));
        };
        s.clearRefreshRequest = [this] {
            calls << QStringLiteral("clear");
            if (failingClears > 0) {
                --failingClears;
                throw BrevoroError(errnum::kProviderUnspecified, QStringLiteral("database is locked"));
            }
            flag = false;
        };
        s.releaseNotice = [this] { calls << QStringLiteral("release"); };
        s.reportFailure = [this](const BrevoroError& e, QWidget*) {
            ++reports;
            calls << QStringLiteral("report:") + e.description();
        };
        return s;
    }
};

TEST(HotSyncPoll, WithoutTheFlagOnlyRereadsThePreferencesRow) {
    PollWorld world;
    HotSyncPoll poll(world.services());
    poll.tick(nullptr);
    poll.tick(nullptr);
    EXPECT_EQ(world.calls, QStringList({"read", "read"}));
}

TEST(HotSyncPoll, AFinishedHotSyncShowsTheNoticeOnceThenClearsTheFlagAndReleasesIt) {
    PollWorld world;
    world.flag = true;
    HotSyncPoll poll(world.services());
    poll.tick(nullptr);
    EXPECT_EQ(world.calls, QStringList({"read", "notice", "clear", "release"}));
    EXPECT_FALSE(world.flag);

    world.calls.clear();
    poll.tick(nullptr);
    EXPECT_EQ(world.calls, QStringList({"read"}));
}

TEST(HotSyncPoll, TicksWhileTheNoticeIsUpDoNothing) {
    // The flag stays set until the notice returns; timers keep firing in the notice's event loop.
    PollWorld world;
    world.flag = true;
    HotSyncPoll poll(world.services());
    world.duringNotice = [&] {
        EXPECT_TRUE(poll.busy());
        poll.tick(nullptr);
        poll.tick(nullptr);
    };
    poll.tick(nullptr);
    EXPECT_EQ(world.calls.count(QStringLiteral("notice")), 1);
    EXPECT_EQ(world.calls, QStringList({"read", "notice", "clear", "release"}));
    EXPECT_FALSE(poll.busy());
}

TEST(HotSyncPoll, AnUnreadablePreferencesRowIsReportedOnceUntilItCanBeReadAgain) {
    PollWorld world;
    world.failingReads = 3;
    HotSyncPoll poll(world.services());
    for (int i = 0; i < 3; ++i)
        poll.tick(nullptr);
    EXPECT_EQ(world.reports, 1);

    poll.tick(nullptr); // reads again
    world.failingReads = 1;
    poll.tick(nullptr);
    EXPECT_EQ(world.reports, 2);
}

TEST(HotSyncPoll, AFailedRefreshIsReportedAndTheFlagStillCleared) {
    // Otherwise every tick would show the notice and fail again.
    PollWorld world;
    world.flag = true;
    world.noticeFails = true;
    HotSyncPoll poll(world.services());
    poll.tick(nullptr);
    EXPECT_EQ(world.calls, QStringList({"read", "notice", "report:refresh failed", "clear", "release"}));
    EXPECT_FALSE(world.flag);
}

TEST(HotSyncPoll, AFlagThatCannotBeClearedIsReportedOnceAndTriedAgainNextTick) {
    PollWorld world;
    world.flag = true;
    world.failingClears = 2;
    HotSyncPoll poll(world.services());
    poll.tick(nullptr);
    poll.tick(nullptr);
    EXPECT_EQ(world.reports, 1);
    EXPECT_TRUE(world.flag);
    EXPECT_EQ(world.calls.count(QStringLiteral("release")), 2);

    poll.tick(nullptr);
    EXPECT_FALSE(world.flag);
    EXPECT_EQ(world.calls.count(QStringLiteral("notice")), 3);
}

} // namespace
} // namespace brevoro
