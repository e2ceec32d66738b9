#include "common/Database.h"
#include "common/DatabaseInstall.h"
#include "common/ResultSet.h"
#include "common/RowReader.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

#include <malloc.h>

using namespace brevoro;
using brevoro::test::FixtureDb;
using brevoro::test::onTestServer;

namespace {
QString openFailure(const QString& path) {
    DbConnection connection(QStringLiteral("db-test"));
    try {
        connection.open(path);
    } catch (const BrevoroError& e) {
        EXPECT_EQ(connection.errors().size(), 1);
        EXPECT_FALSE(connection.isOpen());
        return e.description();
    }
    return QStringLiteral("<opened>");
}
} // namespace

TEST(DbConnection, BadFilesGiveClearMessagesAndAreNeverCreated) {
    if (onTestServer())
        GTEST_SKIP() << "a database file as such";
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    EXPECT_EQ(openFailure(missing), QStringLiteral("The database file '%1' does not exist.").arg(missing));
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = dir.filePath(QStringLiteral("notes.db"));
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(openFailure(text), QStringLiteral("'%1' is not a database file.").arg(text));

    EXPECT_EQ(openFailure(QString()), QStringLiteral("No database file is configured."));
}

TEST(DbConnection, ReadOnlyFileIsRefusedUntouched) {
    if (onTestServer())
        GTEST_SKIP() << "a database file as such";
    FixtureDb db(FixtureDb::SchemaOnly, false);
    QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(openFailure(db.path()).contains(QStringLiteral("is read-only")));
    QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Prefs_T")), QStringLiteral("1"));
}

TEST(DbConnection, LockedFileIsReportedAfterTheBusyTimeout) {
    if (onTestServer())
        GTEST_SKIP() << "a database file as such";
    FixtureDb db(FixtureDb::SchemaOnly, false);
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(db.path());
        ASSERT_TRUE(holder.open());
        QSqlQuery q(holder);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        EXPECT_TRUE(openFailure(db.path()).contains(QStringLiteral("locked")));
        q.exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}

TEST(DbConnection, ErrorsMapToProviderNumbers) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("map-test"));
    connection.open(db.path());
    struct Case {
        const char* sql;
        qint32 number;
    };
    const Case cases[] = {
        {"SELECT Patient_Type_ID FROM Patient_T", errnum::kMissingParameterValue},
        {"SELECT * FROM lkPalmCPT_T", errnum::kTableNotFound},
        {"SELEKT 1", errnum::kProviderUnspecified},
    };
    for (const Case& c : cases) {
        try {
            connection.exec(QString::fromLatin1(c.sql));
            ADD_FAILURE() << c.sql;
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), c.number) << c.sql;
            ASSERT_EQ(connection.errors().size(), 1);
            EXPECT_EQ(connection.errors().first().number, c.number);
        }
    }
    connection.close();
    try {
        connection.exec(QStringLiteral("SELECT 1"));
        ADD_FAILURE();
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), errnum::kConnectionClosed);
    }
}

TEST(DbConnection, ValuesAreBoundAndTransactionsAreAllOrNothing) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("tx-test"));
    connection.open(db.path());
    if (!db.onServer()) {
        EXPECT_EQ(connection.exec(QStringLiteral("PRAGMA journal_mode")).next() ? QStringLiteral("wal")
                                                                                : QString(),
                  QStringLiteral("wal"));
        // Every commit is on the disk when it returns (2 = FULL): a power cut loses no save.
        auto synchronous = connection.exec(QStringLiteral("PRAGMA synchronous"));
        ASSERT_TRUE(synchronous.next());
        EXPECT_EQ(synchronous.value(0).toInt(), 2) << "a commit that a power cut could lose";
    }
    const QString hostile = QStringLiteral("O'Brien'); DROP TABLE Patient_T; --");
    connection.exec(QStringLiteral("INSERT INTO Patient_T (Last_Name_NV) VALUES (?)"), {hostile});
    const qint64 id = connection.lastInsertId();
    EXPECT_GT(id, 0);
    {
        DbConnection::Transaction tx(connection);
        connection.exec(QStringLiteral("DELETE FROM Patient_T WHERE Patient_ID = ?"), {id});
        // no commit: rolled back
    }
    auto q = connection.exec(QStringLiteral("SELECT Last_Name_NV FROM Patient_T WHERE Patient_ID = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), hostile);
}

// A statement's failure carries the provider number of its kind and the engine's own words; only a file
// that cannot be opened is the unspecified error ("could not find the database or it is in use").
TEST(DbConnection, EachKindOfStatementFailureHasItsOwnNumberAndDescription) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("kinds-test"));
    connection.open(db.path());
    connection.exec(QStringLiteral("INSERT INTO Patient_T (Patient_ID, Last_Name_NV) VALUES (5, 'A')"));
    try {
        connection.exec(QStringLiteral("INSERT INTO Patient_T (Patient_ID, Last_Name_NV) VALUES (5, 'B')"));
        ADD_FAILURE() << "a second row with the same key";
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), errnum::kIntegrityViolation);
        EXPECT_TRUE(e.description().contains(QStringLiteral("constraint"), Qt::CaseInsensitive)) << e.what();
        ASSERT_EQ(connection.errors().size(), 1);
        EXPECT_EQ(connection.errors().first().number, errnum::kIntegrityViolation);
        EXPECT_FALSE(connection.errors().first().description.isEmpty());
    }

    if (db.onServer()) {
        // Another PC holds the row: the write waits as long as for a locked file, then fails alike.
        DbConnection other(QStringLiteral("other-pc"));
        other.open(db.path());
        DbConnection::Transaction holding(other);
        other.exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = 'B' WHERE Patient_ID = 5"));
        try {
            connection.exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = 'C' WHERE Patient_ID = 5"));
            ADD_FAILURE() << "written past another PC's row lock";
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), errnum::kResourceLocked);
            EXPECT_TRUE(e.description().contains(QStringLiteral("locked"))) << e.what();
        }
        return;
    }
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    holder.setDatabaseName(db.path());
    ASSERT_TRUE(holder.open());
    {
        QSqlQuery q(holder);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        try {
            connection.exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = 'C' WHERE Patient_ID = 5"));
            ADD_FAILURE() << "written past another program's write lock";
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), errnum::kResourceLocked);
            EXPECT_TRUE(e.description().contains(QStringLiteral("locked"))) << e.what();
        }
        q.exec(QStringLiteral("ROLLBACK"));
    }
    holder.close();
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    connection.close();
}

// A statement the server cannot run as the file does fails where it is prepared, naming itself, and
// writes nothing; the upsert both engines read replaces the row on both.
TEST(DbConnection, AnUpsertMeansTheSameOnBothEnginesAndAWeakerFormIsRefused) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("upsert-test"));
    connection.open(db.path());
    connection.exec(QStringLiteral("CREATE TABLE Token_T (User_NV TEXT NOT NULL PRIMARY KEY, Token_NV TEXT)"));
    const QString upsert = QStringLiteral(
        "INSERT INTO Token_T (User_NV, Token_NV) VALUES (?, ?) ON CONFLICT (User_NV) DO UPDATE SET Token_NV = "
        "excluded.Token_NV");
    connection.exec(upsert, {QStringLiteral("doc"), QStringLiteral("first")});
    connection.exec(upsert, {QStringLiteral("doc"), QStringLiteral("second")});
    const QString replace = QStringLiteral("INSERT OR REPLACE INTO Token_T (User_NV, Token_NV) VALUES (?, ?)");
    if (db.onServer()) {
        try {
            connection.exec(replace, {QStringLiteral("doc"), QStringLiteral("third")});
            ADD_FAILURE() << "INSERT OR REPLACE ran on the server";
        } catch (const BrevoroError& e) {
            EXPECT_TRUE(e.description().contains(replace)) << e.what();
            EXPECT_TRUE(e.description().contains(QStringLiteral("no exact form"))) << e.what();
        }
    }
    QSqlQuery rows = connection.exec(QStringLiteral("SELECT User_NV, Token_NV FROM Token_T"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("second"));
    EXPECT_FALSE(rows.next());
}

// Text columns ignore case in equality, LIKE and ORDER BY, also with bound values, on both engines; a row
// written with its own key leaves the next key free.
TEST(DbConnection, TextIgnoresCaseAndKeysStayFree) {
    FixtureDb db(FixtureDb::SchemaOnly, false);
    DbConnection connection(QStringLiteral("case-test"));
    connection.open(db.path());
    connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_ID, Allergy_Desc_NV) VALUES (7, 'penicillin')"));
    connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES (?)"), {QStringLiteral("Aspirin")});
    EXPECT_EQ(connection.lastInsertId(), 8);
    connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES (?)"), {QStringLiteral("Zinc oxide")});
    connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES (?)"), {QStringLiteral("codeine")});
    // Spaces and punctuation count where they stand, as the file engine sorts them.
    for (const char* name : {"Cod liver oil", "Co-trimoxazole", "Cotton"})
        connection.exec(QStringLiteral("INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES (?)"), {QString::fromLatin1(name)});
    auto equal = connection.exec(QStringLiteral("SELECT Allergy_ID FROM lkAllergy_T WHERE Allergy_Desc_NV = ?"),
                                 {QStringLiteral("PENICILLIN")});
    ASSERT_TRUE(equal.next());
    EXPECT_EQ(equal.value(0).toLongLong(), 7);
    auto like = connection.exec(QStringLiteral("SELECT count(*) FROM lkAllergy_T WHERE Allergy_Desc_NV LIKE ?"),
                                {QStringLiteral("%IN%")});
    ASSERT_TRUE(like.next());
    EXPECT_EQ(like.value(0).toLongLong(), 4);
    auto ordered = connection.exec(QStringLiteral("SELECT Allergy_Desc_NV FROM lkAllergy_T ORDER BY Allergy_Desc_NV"));
    QStringList names;
    while (ordered.next())
        names << ordered.value(0).toString();
    EXPECT_EQ(names, (QStringList{"Aspirin", "Co-trimoxazole", "Cod liver oil", "codeine", "Cotton", "penicillin",
                                  "Zinc oxide"}));
}

// A server login: the first attempt without the password is refused as a failed login (the conduit then
// tries again with it), the second opens; the password never appears in a message.
TEST(DbConnection, AServerAsksForThePasswordAndNeverShowsIt) {
    if (!onTestServer())
        GTEST_SKIP() << "a server's login";
    FixtureDb db(FixtureDb::SchemaOnly, false);
    db.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO brevoro_pw"));
    QString uri = db.path();
    uri.replace(QRegularExpression(QStringLiteral("user=[^&]*")), QStringLiteral("user=brevoro_pw"));
    DbConnection connection(QStringLiteral("login-test"));
    const QString wrong = QStringLiteral("not-the-password");
    for (const std::optional<QString>& attempt : {std::optional<QString>(), std::optional<QString>(wrong)}) {
        try {
            connection.open(uri, attempt);
            ADD_FAILURE() << "opened without the right password";
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), errnum::kAuthenticationFailed) << e.what();
            EXPECT_FALSE(e.description().contains(wrong));
            EXPECT_FALSE(providerErrorList(connection.errors()).contains(wrong));
        }
    }
    connection.open(uri, QStringLiteral("brevoro_pw_secret"));
    EXPECT_TRUE(connection.isOpen());
    EXPECT_TRUE(connection.database().password().isEmpty());
    auto q = connection.exec(QStringLiteral("SELECT count(*) FROM Prefs_T"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 1);
}

TEST(DbConnection, AnUnreachableServerGivesAClearMessage) {
    DbConnection connection(QStringLiteral("unreachable"));
    QTemporaryDir nowhere;
    const QString uri = QStringLiteral("postgresql://%1/brevoro?user=doc")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(nowhere.path())));
    try {
        connection.open(uri);
        ADD_FAILURE();
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), errnum::kProviderUnspecified);
        EXPECT_TRUE(e.description().contains(QStringLiteral("database 'brevoro' on the server"))) << e.what();
        EXPECT_FALSE(connection.isOpen());
    }
}

TEST(ProviderNumbers, FollowTheServersStateCodes) {
    struct Case {
        const char* state;
        qint32 number;
    };
    const Case cases[] = {
        {"42703", errnum::kMissingParameterValue}, {"42P01", errnum::kTableNotFound},
        {"28P01", errnum::kAuthenticationFailed},  {"23505", errnum::kIntegrityViolation},
        {"23514", errnum::kIntegrityViolation},    {"22001", errnum::kDataOverflow},
        {"22P02", errnum::kProviderTypeMismatch},  {"40P01", errnum::kResourceLocked},
        {"40001", errnum::kResourceLocked},        {"55P03", errnum::kResourceLocked},
        {"25006", errnum::kReadOnlyDatabase},      {"42601", errnum::kProviderUnspecified},
    };
    for (const Case& c : cases)
        EXPECT_EQ(providerNumberForServer(QString::fromLatin1(c.state)), c.number) << c.state;
    EXPECT_EQ(providerNumberForServer(QString(), QStringLiteral("fe_sendauth: no password supplied")),
              errnum::kAuthenticationFailed);
    EXPECT_TRUE(isTransientServerFailure(QStringLiteral("40P01")));
    EXPECT_FALSE(isTransientServerFailure(QStringLiteral("23505")));
}

TEST(ProviderNumbers, FollowTheEnginesResultCodeAndMessage) {
    struct Case {
        const char* message;
        int code;
        qint32 number;
    };
    const Case cases[] = {
        {"no such column: Patient_Type_ID", 1, errnum::kMissingParameterValue},
        {"no such table: lkPalmCPT_T", 1, errnum::kTableNotFound},
        {"database is locked", 5, errnum::kResourceLocked},
        {"database table is locked", 6, errnum::kResourceLocked},
        {"database is locked", 0, errnum::kResourceLocked},
        {"attempt to write a readonly database", 8, errnum::kReadOnlyDatabase},
        {"string or blob too big", 18, errnum::kDataOverflow},
        {"UNIQUE constraint failed: Patient_T.Patient_ID", 19, errnum::kIntegrityViolation},
        {"UNIQUE constraint failed: Patient_T.Patient_ID", 2067, errnum::kIntegrityViolation}, // extended
        {"CHECK constraint failed: Inactive_BT", 0, errnum::kIntegrityViolation},
        {"datatype mismatch", 20, errnum::kProviderTypeMismatch},
        {"unable to open database file", 14, errnum::kProviderUnspecified},
        {"file is not a database", 26, errnum::kProviderUnspecified},
        {"near \"SELEKT\": syntax error", 1, errnum::kProviderUnspecified},
    };
    for (const Case& c : cases)
        EXPECT_EQ(providerNumberFor(QString::fromLatin1(c.message), c.code), c.number) << c.message;
}

// A query whose third row the engine cannot make (no whole number is the size of the smallest one's
// magnitude): every way the layer reads rows raises the failure, never hands on the first two rows as if
// they were all.
struct RowWalk {
    const char* name;
    std::function<int(DbConnection&, const QString&)> rowsRead;
    friend void PrintTo(const RowWalk& walk, std::ostream* os) { *os << walk.name; }
};

class RowWalks : public ::testing::TestWithParam<RowWalk> {};

TEST_P(RowWalks, ARowTheEngineCannotGiveFailsTheQuery) {
    FixtureDb db(FixtureDb::SchemaOnly);
    db.exec(QStringLiteral("INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Year_IN) "
                           "VALUES (2, '25', 2006), (3, '59', -9223372036854775807 - 1)"));
    DbConnection connection(QStringLiteral("walk-") + GetParam().name);
    connection.open(db.path());
    try {
        const int rows =
            GetParam().rowsRead(connection, QStringLiteral("SELECT Modifier_ID, abs(Modifier_Year_IN) FROM lkModifier_T"));
        ADD_FAILURE() << "read as a whole result of " << rows << " rows";
    } catch (const BrevoroError& e) {
        EXPECT_EQ(connection.errors().size(), 1);
        EXPECT_FALSE(e.description().isEmpty());
    }
    // The connection goes on serving.
    EXPECT_EQ(connection.exec(QStringLiteral("SELECT count(*) FROM lkModifier_T")).next(), true);
}

INSTANTIATE_TEST_SUITE_P(
    EveryReader, RowWalks,
    ::testing::Values(RowWalk{"ResultSet",
                              [](DbConnection& c, const QString& sql) {
                                  ResultSet set(QStringLiteral("rsWalk"));
                                  set.open(c, sql, {});
                                  return set.recordCount();
                              }},
                      RowWalk{"EachRow",
                              [](DbConnection& c, const QString& sql) {
                                  int rows = 0;
                                  readEachRow(c, sql, [&](const QStringList&, const QVariant*) { ++rows; });
                                  return rows;
                              }}),
    [](const ::testing::TestParamInfo<RowWalk>& info) { return std::string(info.param.name); });

// ---- reads that stream ----------------------------------------------------------------------------------

namespace {
// The rows 1 … count, made one after the other by the engine.
QString counting(int count) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
}

// The memory this process has taken from the allocator and not given back, in bytes.
std::size_t memoryInUse() {
    const struct mallinfo2 now = mallinfo2();
    return now.uordblks + now.hblkhd;
}
} // namespace

// The rows come as the engine makes them: those before a row it cannot make are handed on first (an
// answer read whole fails before its first row), and then the failure.
TEST(RowStream, HandsEachRowOnAsTheEngineMakesIt) {
    FixtureDb db(FixtureDb::SchemaOnly);
    DbConnection connection(QStringLiteral("stream-as-made"));
    connection.open(db.path());
    int handed = 0;
    EXPECT_THROW(readEachRawRow(connection,
                                counting(3000) + QStringLiteral("SELECT i, abs(CASE WHEN i < 3000 THEN i ELSE "
                                                                "-9223372036854775807 - 1 END) FROM n"),
                                [&](const RawCell* cells) { EXPECT_EQ(cells[1].integer, ++handed); }),
                 BrevoroError);
    EXPECT_EQ(handed, 2999);
    EXPECT_EQ(connection.exec(QStringLiteral("SELECT count(*) FROM lkModifier_T")).next(), true)
        << "the connection goes on serving";
}

// A large answer never lies in memory as a whole, on a server as on a file: reading 40 MB of rows keeps
// no more than a few rows' worth.
TEST(RowStream, ALargeAnswerIsNeverHeldWhole) {
    FixtureDb db(FixtureDb::SchemaOnly);
    DbConnection connection(QStringLiteral("stream-large"));
    connection.open(db.path());
    const QString row = QString(800, QLatin1Char('x'));
    const std::size_t before = memoryInUse();
    std::size_t most = before;
    qint64 bytes = 0;
    int rows = 0;
    readEachRawRow(connection, counting(50000) + QStringLiteral("SELECT i, '%1' FROM n").arg(row),
                   [&](const RawCell* cells) {
                       bytes += cells[1].size;
                       if (++rows % 500 == 0)
                           most = std::max(most, memoryInUse());
                   });
    EXPECT_EQ(rows, 50000);
    EXPECT_EQ(bytes, qint64(rows) * row.size());
    EXPECT_LT(most - before, std::size_t(4) << 20) << "bytes taken while reading " << bytes << " bytes of rows";
}

// Another statement on the connection while rows remain: the read goes on to its last row, none lost,
// none twice; a connection closed under a read ends it with a failure, never with a short result.
TEST(RowStream, AnotherStatementMeanwhileLosesNoRow) {
    FixtureDb db(FixtureDb::SchemaOnly);
    db.exec(QStringLiteral("INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV) VALUES (11, 'a'), (12, 'b'), "
                           "(13, 'c'), (14, 'd')"));
    DbConnection connection(QStringLiteral("stream-meanwhile"));
    connection.open(db.path());
    const QString sql = QStringLiteral("SELECT Modifier_ID, Modifier_Number_NV FROM lkModifier_T WHERE Modifier_ID > ? "
                                       "ORDER BY Modifier_ID");
    RowStream stream(connection, sql, {11});
    ASSERT_EQ(stream.fields(), (QStringList{QStringLiteral("Modifier_ID"), QStringLiteral("Modifier_Number_NV")}));
    const RawCell* first = stream.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->integer, 12);
    connection.exec(QStringLiteral("UPDATE lkModifier_T SET Modifier_Desc_NV = 'seen' WHERE Modifier_ID = 14"));
    {
        RowStream inner(connection, QStringLiteral("SELECT count(*) FROM lkModifier_T WHERE Modifier_ID > 10"));
        const RawCell* count = inner.next();
        ASSERT_TRUE(count);
        EXPECT_EQ(count->integer, 4);
    }
    QStringList rest;
    while (const RawCell* cells = stream.next())
        rest << QString::number(cells[0].integer) + QString::fromUtf8(cells[1].bytes, cells[1].size);
    EXPECT_EQ(rest, (QStringList{QStringLiteral("13c"), QStringLiteral("14d")}));
    EXPECT_EQ(stream.next(), nullptr);

    RowStream cut(connection, sql, {10});
    ASSERT_TRUE(cut.next());
    connection.close();
    EXPECT_THROW(cut.next(), BrevoroError);
}
