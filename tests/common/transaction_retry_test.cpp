// Two connections whose transactions take the same two rows in opposite orders. On a server they wait
// for each other until the server ends one as a deadlock's victim; on a file the engine lets one write at
// a time. Either way both transactions are kept whole: the loser is rolled back and run again by the data
// layer, and neither caller sees an error.
#include "common/Database.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    QString failureA;
    QString failureB;
    std::thread a(writer, QStringLiteral("a"), 10, 11, &failureA);
    std::thread b(writer, QStringLiteral("b"), 11, 10, &failureB);
    a.join();
    b.join();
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
    if (test::onTestServer())
        EXPECT_GE(bodies.load(), 3);
}

// A failure that doing the work again does not mend reaches the caller at once, the transaction undone.
TEST(TransactionRetry, AnyOtherFailureIsReportedAfterOneRunAndUndone) {
    test::FixtureDb db(test::FixtureDb::SchemaOnly);
    DbConnection connection(QStringLiteral("refused-") + QUuid::createUuid().toString());
    connection.open(db.path());
    int bodies = 0;
    EXPECT_THROW(connection.runTransaction([&] {
        ++bodies;
        connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_ID, Allergy_Desc_NV) VALUES (20, 'kept?')"));
        connection.exec(QStringLiteral("SELECT No_Such_Column FROM lkAllergy_T"));
    }),
                 BrevoroError);
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM lkAllergy_T WHERE Allergy_ID = 20")), "0");
}

} // namespace
} // namespace brevoro
