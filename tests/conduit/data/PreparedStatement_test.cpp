#include "conduit/data/PreparedStatement.h"

#include "common/Database.h"
#include "common/EngineHandle.h"
#include "de1_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace brevoro::conduit {
namespace {

// A statement runs on the engine itself where it can, otherwise through the driver; callers must not
// tell the two apart.
struct Way {
    const char* name;
    bool onEngine;
    bool throughClientLibrary = false; // a server's statements through its client library (ServerPipeline)
};

class PreparedStatementWays : public ::testing::TestWithParam<Way> {
protected:
    PreparedStatementWays() {
        f.db.exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name_NV TEXT NOT NULL, Count_IN INTEGER, "
                  "Day_SD TEXT)");
        db = f.de.dbconnBrevoro().database();
        engine = GetParam().onEngine ? sameEngineHandle(db) : nullptr;
        if (GetParam().throughClientLibrary)
            pipeline = ServerPipeline::on(db);
    }
    void SetUp() override {
        if (GetParam().onEngine && !engine)
            GTEST_SKIP() << "the driver does not run on this build's engine";
        if (GetParam().throughClientLibrary && !pipeline)
            GTEST_SKIP() << "a server's client library is needed";
    }
    std::unique_ptr<PreparedStatement> prepare(const QString& sql) {
        QSqlError error;
        auto statement = PreparedStatement::prepare(db, engine, sql, error, pipeline.get());
        EXPECT_TRUE(statement) << error.databaseText().toStdString();
        return statement;
    }

    test::OpenDe1 f;
    QSqlDatabase db;
    sqlite3* engine = nullptr;
    std::unique_ptr<ServerPipeline> pipeline;
};

TEST_P(PreparedStatementWays, BindsReadsAndCountsAlike) {
    auto insert = prepare(QStringLiteral("INSERT INTO T (Name_NV, Count_IN, Day_SD) VALUES (?, ?, ?)"));
    ASSERT_TRUE(insert->exec({QStringLiteral("Ann"), qint64(3), QStringLiteral("2005-01-02")}));
    EXPECT_EQ(insert->lastInsertId(), QVariant(qint64(1)));
    ASSERT_TRUE(insert->exec({QStringLiteral(""), QVariant(QMetaType::fromType<qint64>()),
                              QVariant(QMetaType::fromType<QString>())}));
    EXPECT_EQ(insert->numRowsAffected(), 1);
    insert->finish();

    auto select = prepare(QStringLiteral("SELECT Name_NV, Count_IN, Day_SD FROM T ORDER BY Id"));
    ASSERT_TRUE(select->exec({}));
    ASSERT_TRUE(select->next());
    EXPECT_EQ(select->value(0), QVariant(QStringLiteral("Ann")));
    EXPECT_EQ(select->value(1), QVariant(qint64(3)));
    ASSERT_TRUE(select->next());
    EXPECT_EQ(select->value(0).typeId(), QMetaType::QString);
    EXPECT_FALSE(select->value(0).isNull());
    EXPECT_TRUE(select->value(1).isNull());
    EXPECT_FALSE(select->next());

    ASSERT_TRUE(select->exec({}));
    data::QueryRows rows;
    ASSERT_TRUE(select->readRows(rows));
    EXPECT_EQ(rows.fields, (QStringList{"Name_NV", "Count_IN", "Day_SD"}));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][2], QVariant(QDate(2005, 1, 2)));
    EXPECT_TRUE(rows.rows[1][2].isNull());
}

TEST_P(PreparedStatementWays, ARefusedWriteReportsTheEnginesMessageAndCodeAndRunsAgain) {
    auto insert = prepare(QStringLiteral("INSERT INTO T (Name_NV) VALUES (?)"));
    ASSERT_FALSE(insert->exec({QVariant(QMetaType::fromType<QString>())}));
    // Each engine's own words and code: SQLite's constraint result, the server's not-null state.
    const bool onServer = f.de.dbconnBrevoro().isServer();
    EXPECT_TRUE(insert->lastError().databaseText().contains(
        onServer ? QStringLiteral("not-null constraint") : QStringLiteral("NOT NULL constraint failed")))
        << insert->lastError().databaseText().toStdString();
    if (onServer)
        EXPECT_EQ(insert->lastError().nativeErrorCode(), QStringLiteral("23502"));
    else
        EXPECT_EQ(insert->lastError().nativeErrorCode().toInt() & 0xff, 19); // a refused constraint
    EXPECT_TRUE(insert->exec({QStringLiteral("Bo")}));

    QSqlError error;
    EXPECT_FALSE(
        PreparedStatement::prepare(db, engine, QStringLiteral("SELECT Missing_NV FROM T"), error, pipeline.get()));
    EXPECT_TRUE(error.databaseText().contains(onServer ? QStringLiteral("does not exist") : QStringLiteral("no such column")))
        << error.databaseText().toStdString();
}

// A HotSync walks a result and writes for each row on the same connection: no row of the result is lost
// to the writes, whether the result comes from a prepared statement or from the connection itself.
TEST_P(PreparedStatementWays, AResultWalkedWhileTheConnectionWritesKeepsEveryRow) {
    DbConnection& connection = f.de.dbconnBrevoro();
    for (const char* name : {"Ann", "Bo", "Cy", "Di"})
        connection.exec(QStringLiteral("INSERT INTO T (Name_NV, Count_IN) VALUES (?, 0)"),
                        {QString::fromLatin1(name)});
    auto count = prepare(QStringLiteral("UPDATE T SET Count_IN = Count_IN + 1 WHERE Name_NV = ?"));

    QStringList walked;
    auto select = prepare(QStringLiteral("SELECT Name_NV FROM T ORDER BY Id"));
    ASSERT_TRUE(select->exec({}));
    while (select->next()) {
        walked << select->value(0).toString();
        ASSERT_TRUE(count->exec({walked.last()})) << count->lastError().databaseText().toStdString();
        connection.exec(QStringLiteral("SELECT COUNT(*) FROM T"));
    }
    QSqlQuery own = connection.exec(QStringLiteral("SELECT Name_NV FROM T ORDER BY Id"));
    while (own.next()) {
        walked << own.value(0).toString();
        connection.exec(QStringLiteral("UPDATE T SET Count_IN = Count_IN + 1 WHERE Name_NV = ?"),
                        {walked.last()});
    }

    EXPECT_EQ(walked.join(u' '), QStringLiteral("Ann Bo Cy Di Ann Bo Cy Di"));
    EXPECT_EQ(f.db.rows(QStringLiteral("SELECT Name_NV, Count_IN FROM T ORDER BY Id")).join(u' '),
              QStringLiteral("Ann|2 Bo|2 Cy|2 Di|2"));
}

// The third row's value makes the engine fail (no whole number is the size of the smallest one): the
// reading must end in a failure, never look like a result of two rows.
TEST_P(PreparedStatementWays, ARowTheEngineCannotGiveFailsTheReadingRatherThanEndingIt) {
    auto insert = prepare(QStringLiteral("INSERT INTO T (Name_NV, Count_IN) VALUES (?, ?)"));
    for (const qint64 count : {qint64(3), qint64(4), std::numeric_limits<qint64>::min()})
        ASSERT_TRUE(insert->exec({QStringLiteral("row"), count}));
    insert->finish();
    auto select = prepare(QStringLiteral("SELECT Name_NV, abs(Count_IN) FROM T"));
    data::QueryRows rows;
    const bool whole = select->exec({}) && select->readRows(rows);
    EXPECT_FALSE(whole) << rows.rows.size() << " rows";
    EXPECT_TRUE(select->lastError().isValid());
}

// Writes sent without waiting (a HotSync's group on a server): rows of an insert go many at a time and
// keep every value; a failed one fails the next statement that waits, in its own words, and is gone
// with the undo of its savepoint, after which the statements run again.
TEST_P(PreparedStatementWays, WritesSentWithoutWaitingKeepEveryRowAndNameTheirFailure) {
    if (!pipeline)
        GTEST_SKIP() << "writes are sent without waiting on a server only";
    auto run = [&](const QString& sql) {
        auto statement = prepare(sql);
        EXPECT_TRUE(statement && statement->exec({})) << sql.toStdString();
    };
    // A table whose inserts return no key of their own, as the conduit's origin table.
    f.db.exec("CREATE TABLE Sent_T (Id INTEGER NOT NULL, Name_NV TEXT NOT NULL, Count_IN INTEGER, Day_SD TEXT, "
              "PRIMARY KEY (Id, Name_NV))");
    auto insert = prepare(QStringLiteral("INSERT INTO Sent_T (Id, Name_NV, Count_IN, Day_SD) VALUES (?, ?, ?, ?)"));
    ASSERT_TRUE(insert->maySend());
    run(QStringLiteral("BEGIN"));
    // More rows than one insert carries, with a Null and a text a quote mark would end.
    for (qint64 id = 1; id <= 150; ++id)
        ASSERT_TRUE(insert->send({id, QStringLiteral("it's %1").arg(id), id == 7 ? QVariant() : QVariant(id * 2),
                                  QStringLiteral("2005-01-02")}));
    auto select = prepare(QStringLiteral("SELECT COUNT(*), SUM(Count_IN), MIN(Name_NV), MAX(Id) FROM Sent_T"));
    ASSERT_TRUE(select->exec({})) << select->lastError().databaseText().toStdString();
    ASSERT_TRUE(select->next());
    EXPECT_EQ(select->value(0), QVariant(qint64(150)));
    EXPECT_EQ(select->value(1).toLongLong(), 150 * 151 - 14);
    EXPECT_EQ(select->value(2), QVariant(QStringLiteral("it's 1")));
    select->finish();

    run(QStringLiteral("SAVEPOINT sent"));
    ASSERT_TRUE(insert->send({qint64(151), QStringLiteral("kept"), qint64(0), QVariant()}));
    ASSERT_TRUE(insert->send({qint64(152), QVariant(QMetaType::fromType<QString>()), qint64(0), QVariant()}));
    ASSERT_TRUE(insert->send({qint64(153), QStringLiteral("after"), qint64(0), QVariant()}));
    EXPECT_FALSE(select->exec({}));
    EXPECT_TRUE(select->lastError().databaseText().contains(QStringLiteral("not-null constraint")))
        << select->lastError().databaseText().toStdString();
    EXPECT_TRUE(pipeline->finish().isValid()) << "the failure stays until the writes are undone";
    pipeline->discard();
    run(QStringLiteral("ROLLBACK TO SAVEPOINT sent"));
    ASSERT_TRUE(select->exec({})) << select->lastError().databaseText().toStdString();
    ASSERT_TRUE(select->next());
    EXPECT_EQ(select->value(0), QVariant(qint64(150)));
    select->finish();
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(f.db.rows(QStringLiteral("SELECT Name_NV || '|' || COALESCE(Count_IN, -1) FROM Sent_T WHERE Id IN (1, 7, "
                                       "150) ORDER BY Id")),
              (QStringList{QStringLiteral("it's 1|2"), QStringLiteral("it's 7|-1"), QStringLiteral("it's 150|300")}));
}

INSTANTIATE_TEST_SUITE_P(BothWays, PreparedStatementWays,
                         ::testing::Values(Way{"OnTheEngine", true}, Way{"ThroughTheDriver", false},
                                           Way{"ThroughTheClientLibrary", false, true}),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace brevoro::conduit
