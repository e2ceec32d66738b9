// Two connections whose transactions take the same two rows in opposite orders. On a server they wait
// for each other until the server ends one as a deadlock's victim; on a file the engine lets one write at
// a time. Either way both transactions are kept whole: the loser is rolled back and run again by the data
// layer, and neither caller sees an error.
#include "common/Database.h"
#include "common/NamedLock.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace brevoro {
namespace {

// Both threads wait here after their first write, for at most a second: on a file the second thread
// cannot write before the first commits, and the first goes on alone.
class Meeting {
public:
    void arriveAndWait() {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_cv.notify_all();
        m_cv.wait_for(lock, std::chrono::seconds(1), [&] { return m_arrived >= 2; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_arrived = 0;
};

// Runs writer on two threads at once: "a" takes row 10 and then 11, "b" row 11 and then 10. Each thread's
// result goes to its own Result.
template <typename Result, typename Writer>
std::pair<Result, Result> crossingOnTwoRows(Writer writer) {
    Result a{};
    Result b{};
    std::thread ta(writer, QStringLiteral("a"), 10, 11, &a);
    std::thread tb(writer, QStringLiteral("b"), 11, 10, &b);
    ta.join();
    tb.join();
    return {a, b};
}

TEST(TransactionRetry, TwoTransactionsCrossingOnTwoRowsBothCommitWhole) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    db.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_ID, Allergy_Desc_NV) VALUES (10, ''), (11, ''), (12, '')"));
    Meeting meeting;
    std::atomic<int> bodies = 0;
    auto writer = [&](const QString& tag, qint64 first, qint64 second, QString* failure) {
        DbConnection connection(QStringLiteral("crossing-") + QUuid::createUuid().toString());
        try {
            connection.open(db.path());
            bool firstRun = true;
            connection.runTransaction([&] {
                ++bodies;
                const QString sql = QStringLiteral("UPDATE lkAllergy_T SET Allergy_Desc_NV = Allergy_Desc_NV || ? "
                                                   "WHERE Allergy_ID = ?");
                connection.exec(sql, {tag, first});
                if (firstRun) {
                    firstRun = false;
                    meeting.arriveAndWait();
                }
                connection.exec(sql, {tag, second});
            });
        } catch (const BrevoroError& e) {
            *failure = e.description() + QStringLiteral(" @ ") + e.source();
        }
    };
    const auto [failureA, failureB] = crossingOnTwoRows<QString>(writer);
    EXPECT_EQ(failureA.toStdString(), "");
    EXPECT_EQ(failureB.toStdString(), "");
    // Each row holds both writers' marks once; the untouched row holds none.
    for (const char* row : {"10", "11"}) {
        const QString marks =
            db.scalar(QStringLiteral("SELECT Allergy_Desc_NV FROM lkAllergy_T WHERE Allergy_ID = %1").arg(row));
        EXPECT_EQ(marks.size(), 2) << row << ": " << marks.toStdString();
        EXPECT_TRUE(marks.contains(u'a') && marks.contains(u'b')) << row << ": " << marks.toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Allergy_Desc_NV FROM lkAllergy_T WHERE Allergy_ID = 12")), QString());
    // On a server the two met in a deadlock, and the loser's body ran again.
    if (test::onTestServer()) {
        EXPECT_GE(bodies.load(), 3);
    }
}

// What one transaction's statements came to: the step that raised a failure (empty: it committed), the
// failure's number and whether the layer takes it for one that goes away by trying again.
struct Outcome {
    QString failedAt;
    qint32 number = 0;
    bool transient = false;
};

Outcome runSteps(DbConnection& connection, const QList<QPair<QString, std::function<void()>>>& steps) {
    Outcome outcome;
    DbConnection::Transaction transaction(connection);
    for (const auto& [name, step] : steps) {
        try {
            step();
        } catch (const BrevoroError& e) {
            outcome = {name, e.number(), connection.lastFailureWasTransient()};
            return outcome;
        }
    }
    transaction.commit();
    return outcome;
}

const QString kMark = QStringLiteral("UPDATE lkAllergy_T SET Allergy_Desc_NV = Allergy_Desc_NV || ? WHERE Allergy_ID = ?");

// Without the layer's rerun: the statement that lost the deadlock raises the lock failure itself, not a
// later statement the server refuses because the transaction already failed; the winner's work is whole.
TEST(TransactionRetry, TheStatementThatLosesADeadlockRaisesIt) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    db.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_ID, Allergy_Desc_NV) VALUES (10, ''), (11, ''), (12, '')"));
    Meeting meeting;
    auto writer = [&](const QString& tag, qint64 first, qint64 second, Outcome* outcome) {
        DbConnection connection(QStringLiteral("loser-") + QUuid::createUuid().toString());
        connection.open(db.path());
        *outcome = runSteps(connection, {{QStringLiteral("first row"), [&] { connection.exec(kMark, {tag, first}); }},
                                         {QStringLiteral("meeting"), [&] { meeting.arriveAndWait(); }},
                                         {QStringLiteral("second row"), [&] { connection.exec(kMark, {tag, second}); }},
                                         {QStringLiteral("a read after"), [&] { connection.exec(QStringLiteral("SELECT 1")); }}});
    };
    const auto [a, b] = crossingOnTwoRows<Outcome>(writer);
    int failed = 0;
    for (const Outcome* o : {&a, &b}) {
        if (o->failedAt.isEmpty())
            continue;
        ++failed;
        EXPECT_EQ(o->failedAt.toStdString(), "second row");
        EXPECT_EQ(o->number, errnum::kResourceLocked);
        EXPECT_TRUE(o->transient);
    }
    // A file lets one writer in at a time, so only a server ends one as the deadlock's victim.
    EXPECT_EQ(failed, test::onTestServer() ? 1 : 0);
    // The victim's first row is undone with it; a writer that committed marked both rows.
    const QStringList kept = failed == 0 ? QStringList{"ab", "ba"}
                                         : QStringList{a.failedAt.isEmpty() ? QStringLiteral("a") : QStringLiteral("b")};
    for (const char* row : {"10", "11"}) {
        const QString marks =
            db.scalar(QStringLiteral("SELECT Allergy_Desc_NV FROM lkAllergy_T WHERE Allergy_ID = %1").arg(row));
        EXPECT_TRUE(kept.contains(marks)) << row << ": " << marks.toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Allergy_Desc_NV FROM lkAllergy_T WHERE Allergy_ID = 12")), QString());
}

// A row another connection holds past the wait: the statement that waited raises the lock failure, and
// the transaction's earlier work is undone with it.
TEST(TransactionRetry, TheStatementThatWaitsTooLongForARowRaisesTheLock) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    db.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_ID, Allergy_Desc_NV) VALUES (10, ''), (11, ''), (12, '')"));
    DbConnection holder(QStringLiteral("holder-") + QUuid::createUuid().toString());
    holder.open(db.path());
    DbConnection waiter(QStringLiteral("waiter-") + QUuid::createUuid().toString());
    waiter.open(db.path());
    DbConnection::Transaction holding(holder);
    holder.exec(kMark, {QStringLiteral("h"), 11});
    const Outcome outcome =
        runSteps(waiter, {{QStringLiteral("read"), [&] { waiter.exec(QStringLiteral("SELECT count(*) FROM lkAllergy_T")); }},
                          {QStringLiteral("held row"), [&] { waiter.exec(kMark, {QStringLiteral("w"), 11}); }},
                          {QStringLiteral("a read after"), [&] { waiter.exec(QStringLiteral("SELECT 1")); }}});
    holding.commit();
    EXPECT_EQ(outcome.failedAt.toStdString(), "held row");
    EXPECT_EQ(outcome.number, errnum::kResourceLocked);
    EXPECT_TRUE(outcome.transient);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT Allergy_ID, Allergy_Desc_NV FROM lkAllergy_T ORDER BY Allergy_ID")),
              (QStringList{"10|", "11|h", "12|"}));
}

// A failure that doing the work again does not mend reaches the caller at once, the transaction undone.
TEST(TransactionRetry, AnyOtherFailureIsReportedAfterOneRunAndUndone) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    DbConnection connection(QStringLiteral("refused-") + QUuid::createUuid().toString());
    connection.open(db.path());
    int bodies = 0;
    try {
        connection.runTransaction([&] {
            ++bodies;
            connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_ID, Allergy_Desc_NV) VALUES (20, 'kept?')"));
            connection.exec(QStringLiteral("SELECT No_Such_Column FROM lkAllergy_T"));
        });
        ADD_FAILURE() << "a statement naming a missing column ran";
    } catch (const BrevoroError& e) {
        // The statement's own reason, not that of a transaction that had failed before.
        EXPECT_EQ(e.number(), errnum::kMissingParameterValue) << e.what();
    }
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM lkAllergy_T WHERE Allergy_ID = 20")), "0");
}

// A file's transaction that read before another connection committed a write cannot write on its old
// snapshot: the engine refuses the write at once (an extended busy code) and the transaction is run again
// from its start. A failure of the caller's own after such a retry is its own: it is not run again.
TEST(TransactionRetry, AWriteOnAStaleSnapshotIsRunAgainAndNothingElseIs) {
    if (test::onTestServer())
        GTEST_SKIP() << "a file's snapshot";
    struct Case {
        const char* name;
        bool secondRunFails;      // the body's second run raises a failure of its own
        int bodies;               // how often the body ran
        qint32 raised;            // 0: the transaction committed
        const char* rowAfter;
    };
    const Case cases[] = {
        {"the stale write is run again", false, 2, 0, "ow"},
        {"a failure of the caller's own after it is not", true, 2, errnum::kBadArguments, "o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FixtureDb db(test::FixtureDb::SchemaOnly);
        db.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_ID, Allergy_Desc_NV) VALUES (10, '')"));
        DbConnection connection(QStringLiteral("stale-") + QUuid::createUuid().toString());
        connection.open(db.path());
        DbConnection other(QStringLiteral("other-") + QUuid::createUuid().toString());
        other.open(db.path());
        int bodies = 0;
        qint32 raised = 0;
        try {
            connection.runTransaction([&] {
                ++bodies;
                connection.exec(QStringLiteral("SELECT count(*) FROM lkAllergy_T")).next();
                if (bodies == 1)
                    other.exec(kMark, {QStringLiteral("o"), 10});
                else if (c.secondRunFails)
                    throw BrevoroError(errnum::kBadArguments, QStringLiteral("refused by the caller"),
                                       QStringLiteral("test"));
                connection.exec(kMark, {QStringLiteral("w"), 10});
            });
        } catch (const BrevoroError& e) {
            raised = e.number();
        }
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Allergy_Desc_NV FROM lkAllergy_T WHERE Allergy_ID = 10")),
                  QString::fromLatin1(c.rowAfter));
    }
}

// Programs open a new database file together (two PCs' programs, a test's threads): switching it to WAL
// waits for the other's switch like any statement waits for a lock, and every connection opens.
TEST(TransactionRetry, SeveralConnectionsOpeningOneNewFileAtOnceAllOpenIt) {
    if (test::onTestServer())
        GTEST_SKIP() << "a database file as such";
    constexpr int kConnections = 8;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.db"));
        {
            QSqlDatabase maker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
            maker.setDatabaseName(path);
            ASSERT_TRUE(maker.open());
            QSqlQuery(maker).exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
            maker.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maker"));
        std::atomic<int> waiting = kConnections;
        std::vector<QString> failures(kConnections);
        std::vector<std::thread> threads;
        for (int i = 0; i < kConnections; ++i)
            threads.emplace_back([&, i] {
                DbConnection connection(QStringLiteral("opener-") + QUuid::createUuid().toString());
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();
                try {
                    connection.open(path);
                    connection.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {i});
                } catch (const BrevoroError& e) {
                    failures[size_t(i)] = e.description();
                }
            });
        for (std::thread& t : threads)
            t.join();
        for (const QString& failure : failures)
            EXPECT_EQ(failure.toStdString(), "");
    }
}

} // namespace
} // namespace brevoro

namespace brevoro {
namespace {

// A named lock (one HotSync of a user at a time on the PCs that share a server): while one connection
// holds it another waits for it and does not get it; it gets it once the first lets go, and a closed
// connection lets its locks go. On a file every connection gets it: a file lies on one PC, whose programs
// order themselves by locks of their own.
TEST(NamedLock, IsHeldByOneConnectionAtATime) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    DbConnection first(QStringLiteral("lock-first-") + QUuid::createUuid().toString());
    first.open(db.path());
    DbConnection second(QStringLiteral("lock-second-") + QUuid::createUuid().toString());
    second.open(db.path());
    const QString user = QStringLiteral("HotSync of Dr A");
    const bool oneAtATime = first.isServer();
    EXPECT_TRUE(takeNamedLock(first, user, std::chrono::milliseconds::zero()));
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(takeNamedLock(second, user, std::chrono::milliseconds(300)), !oneAtATime);
    if (oneAtATime)
        EXPECT_GE(waited.elapsed(), 300);
    EXPECT_TRUE(takeNamedLock(second, QStringLiteral("HotSync of Dr B"), std::chrono::milliseconds::zero()));
    releaseNamedLock(first, user);
    EXPECT_TRUE(takeNamedLock(second, user, std::chrono::milliseconds::zero()));
    second.close();
    EXPECT_TRUE(takeNamedLock(first, user, std::chrono::seconds(2)));
}

} // namespace
} // namespace brevoro
