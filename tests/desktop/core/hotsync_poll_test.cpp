// The HotSync poll's decisions, with the database and the notice replaced by a small script.
#include "desktop/core/HotSyncPoll.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <memory>
#include <utility>

namespace brevoro {
namespace {

// Plays the world around the poll and records, in order, what the poll asked of it. The preferences row
// is one database's: several programs (PCs) may poll it, each recording its calls under its name.
struct PollWorld {
    bool flag = false;
    std::optional<qint64> count; // Refresh_Count_IN; empty: a database without it
    int failingReads = 0;  // the next n reads fail
    int failingClears = 0; // the next n clears fail
    qint32 failure = errnum::kProviderUnspecified; // how they fail
    bool noticeFails = false;
    std::function<void()> duringNotice; // runs while the notice is "on screen" (a nested event loop)
    QHash<QString, std::function<void()>> duringNoticeOf; // the same, for one named program
    QStringList calls;
    int reports = 0;

    // The conduit's last statement of a HotSync: the flag and the count together.
    void finishHotSync() {
        flag = true;
        if (count)
            ++*count;
    }
    int notices(const QString& program) const { return int(calls.count(program + QStringLiteral(":notice"))); }

    HotSyncPoll::Services services(const QString& program = {}, std::optional<qint64> countAtStart = {}) {
        const QString prefix = program.isEmpty() ? QString() : program + QLatin1Char(':');
        HotSyncPoll::Services s;
        s.readRequest = [this, prefix] {
            calls << prefix + QStringLiteral("read");
            if (failingReads > 0) {
                --failingReads;
                throw BrevoroError(failure, QStringLiteral("database is locked"));
            }
            return HotSyncPoll::Request{flag, count};
        };
        s.countAtStart = [countAtStart] { return countAtStart; };
        s.showNotice = [this, prefix, program](QWidget*) {
            calls << prefix + QStringLiteral("notice");
            if (duringNotice)
                duringNotice();
            if (const auto during = duringNoticeOf.value(program))
                during();
            if (noticeFails)
                throw BrevoroError(errnum::kChargesRefresh, QStringLiteral("refresh failed"));
        };
        s.clearRefreshRequest = [this, prefix] {
            calls << prefix + QStringLiteral("clear");
            if (failingClears > 0) {
                --failingClears;
                throw BrevoroError(failure, QStringLiteral("database is locked"));
            }
            flag = false;
        };
        s.releaseNotice = [this, prefix] { calls << prefix + QStringLiteral("release"); };
        s.reportFailure = [this](const BrevoroError& e, QWidget*) {
            ++reports;
            calls << QStringLiteral("report:") + e.description();
        };
        return s;
    }

    // A desktop program starting on this database: its splash clears the flag and hands the count it
    // read to the main window's poll.
    std::unique_ptr<HotSyncPoll> startProgram(const QString& program) {
        const std::optional<qint64> atStart = count;
        flag = false;
        return std::make_unique<HotSyncPoll>(services(program, atStart));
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

// A server restarting or down is the user's own commands' to report: the check says nothing and reads
// again at its next tick, and a HotSync it has not yet cleared is announced then.
TEST(HotSyncPoll, AServerThatCannotBeReachedIsNotReportedAndTheNextTickTriesAgain) {
    PollWorld world;
    world.failure = errnum::kServerUnreachable;
    world.failingReads = 2;
    world.failingClears = 1;
    world.finishHotSync();
    HotSyncPoll poll(world.services());
    for (int i = 0; i < 4; ++i)
        poll.tick(nullptr);
    EXPECT_EQ(world.reports, 0);
    EXPECT_EQ(world.calls, QStringList({"read", "read", "read", "notice", "clear", "release", "read",
                                        "notice", "clear", "release"}));
    EXPECT_FALSE(world.flag);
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

// Several PCs' programs on one database. The first program to see the flag clears it; each still shows
// the notice once for every HotSync, by the count.

// Two PCs' programs started on one database whose count stands at `count`.
struct TwoPcs {
    PollWorld world;
    std::unique_ptr<HotSyncPoll> pc1;
    std::unique_ptr<HotSyncPoll> pc2;

    explicit TwoPcs(std::optional<qint64> count) {
        world.count = count;
        pc1 = world.startProgram(QStringLiteral("pc1"));
        pc2 = world.startProgram(QStringLiteral("pc2"));
    }
    void tickBoth() const {
        pc1->tick(nullptr);
        pc2->tick(nullptr);
    }
    // The notices each program has shown so far: {pc1, pc2}.
    std::pair<int, int> notices() const { return {world.notices("pc1"), world.notices("pc2")}; }
};

TEST(HotSyncPollOnSeveralPcs, EachProgramShowsTheNoticeOncePerHotSyncWhoeverClearsTheFlag) {
    TwoPcs pcs(0);
    pcs.tickBoth();
    EXPECT_EQ(pcs.notices(), std::make_pair(0, 0));

    pcs.world.finishHotSync();
    pcs.tickBoth(); // pc1 clears the flag before pc2 reads the row
    EXPECT_FALSE(pcs.world.flag);
    pcs.tickBoth();
    EXPECT_EQ(pcs.notices(), std::make_pair(1, 1));
    // Only the program that saw the flag writes the row.
    EXPECT_EQ(pcs.world.calls.count(QStringLiteral("pc1:clear")), 1);
    EXPECT_EQ(pcs.world.calls.count(QStringLiteral("pc2:clear")), 0);

    pcs.world.finishHotSync();
    pcs.pc2->tick(nullptr);
    pcs.tickBoth();
    EXPECT_EQ(pcs.notices(), std::make_pair(2, 2));
    EXPECT_FALSE(pcs.world.flag);
}

TEST(HotSyncPollOnSeveralPcs, AProgramReadingWhileAnotherShowsTheNoticeShowsItOnceToo) {
    TwoPcs pcs(4);
    pcs.world.finishHotSync();
    // pc2 reads the row, flag still set, while pc1's notice refreshes its windows.
    pcs.world.duringNoticeOf.insert(QStringLiteral("pc1"), [&] { pcs.pc2->tick(nullptr); });
    pcs.tickBoth();
    pcs.tickBoth();
    EXPECT_EQ(pcs.notices(), std::make_pair(1, 1));
    EXPECT_FALSE(pcs.world.flag);
}

TEST(HotSyncPollOnSeveralPcs, AHotSyncEndingWhileTheNoticeIsUpIsAnnouncedAgain) {
    // The program clears the flag the second HotSync set: the count still tells that one came after.
    PollWorld world;
    world.count = 0;
    auto pc1 = world.startProgram(QStringLiteral("pc1"));
    world.finishHotSync();
    world.duringNoticeOf.insert(QStringLiteral("pc1"), [&] {
        world.duringNoticeOf.remove(QStringLiteral("pc1"));
        world.finishHotSync();
    });
    pc1->tick(nullptr);
    EXPECT_FALSE(world.flag);
    pc1->tick(nullptr);
    pc1->tick(nullptr);
    EXPECT_EQ(world.notices("pc1"), 2);
}

TEST(HotSyncPollOnSeveralPcs, AProgramStartedAfterAHotSyncDoesNotAnnounceIt) {
    PollWorld world;
    world.count = 7;
    auto running = world.startProgram(QStringLiteral("running"));
    world.finishHotSync();
    // The later start clears the flag before the running program has read it.
    auto later = world.startProgram(QStringLiteral("later"));
    running->tick(nullptr);
    later->tick(nullptr);
    EXPECT_EQ(world.notices("running"), 1);
    EXPECT_EQ(world.notices("later"), 0);

    world.finishHotSync();
    later->tick(nullptr);
    running->tick(nullptr);
    EXPECT_EQ(world.notices("running"), 2);
    EXPECT_EQ(world.notices("later"), 1);
}

TEST(HotSyncPollOnSeveralPcs, WithoutACountFromTheStartTheFirstReadIsWhereTheProgramBegins) {
    PollWorld world;
    world.count = 3;
    HotSyncPoll poll(world.services(QStringLiteral("pc1")));
    poll.tick(nullptr);
    EXPECT_EQ(world.notices("pc1"), 0);
    world.finishHotSync();
    world.flag = false; // another PC's program cleared it
    poll.tick(nullptr);
    EXPECT_EQ(world.notices("pc1"), 1);
}

// What a database without the count, or a conduit that only sets the flag, still gets: the flag, which
// the first program to see it announces and clears.
struct FlagAloneCase {
    const char* name;
    std::optional<qint64> count;
};

class HotSyncPollFlagAlone : public ::testing::TestWithParam<FlagAloneCase> {};

TEST_P(HotSyncPollFlagAlone, TheFirstProgramToSeeTheFlagAnnouncesIt) {
    TwoPcs pcs(GetParam().count);
    pcs.world.flag = true; // the flag without the count
    pcs.tickBoth();
    pcs.pc1->tick(nullptr);
    EXPECT_EQ(pcs.notices(), std::make_pair(1, 0));
    EXPECT_FALSE(pcs.world.flag);
}

INSTANTIATE_TEST_SUITE_P(Databases, HotSyncPollFlagAlone,
                         ::testing::Values(FlagAloneCase{"DatabaseWithoutTheCount", std::nullopt},
                                           FlagAloneCase{"ConduitThatSetsOnlyTheFlag", 12}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevoro
