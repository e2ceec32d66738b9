// A server connection that the server ends under the program (a restart, a network failure, its
// administrator's pg_terminate_backend). The next statement opens it again once the server answers; no
// statement is ever sent twice; a transaction open at the loss fails as a whole, and none of its
// statements runs on the new connection. The connection logs in with a password, which it must keep to
// open again and must never show.
#include "common/Database.h"
#include "common/SqlDialect.h"
#include "support/FixtureDb.h"
#include "support/InjectedFault.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

#include <functional>

namespace brevoro {
namespace {

const QString PasswordRole = QStringLiteral("brevoro_pw");
const QString Password = QStringLiteral("brevoro_pw_secret");

// A table of the password role's, and the role's connection to it.
class Lossy {
public:
    Lossy() : m_connection(QStringLiteral("lossy-") + QUuid::createUuid().toString()) {
        m_db.exec(QStringLiteral("CREATE TABLE Loss_T (Text_NV TEXT COLLATE NOCASE)"));
        m_db.exec(QStringLiteral("GRANT ALL ON Loss_T TO %1").arg(PasswordRole));
        QString uri = m_db.path();
        uri.replace(QRegularExpression(QStringLiteral("user=[^&]*")), QStringLiteral("user=") + PasswordRole);
        m_connection.open(uri, Password);
    }

    DbConnection& connection() { return m_connection; }
    const test::FixtureDb& db() const { return m_db; }
    QString server() const { return dialect::parseLocation(m_db.path())->display(); }
    QString databaseName() const { return dialect::parseLocation(m_db.path())->databaseName; }

    void insert(const QString& text) {
        m_connection.exec(QStringLiteral("INSERT INTO Loss_T (Text_NV) VALUES (?)"), {text});
    }
    QStringList stored() const { return m_db.execScalarColumn(QStringLiteral("SELECT Text_NV FROM Loss_T ORDER BY Text_NV")); }

    // The server ends the connection while it waits for its next statement.
    void endFromOutside() {
        QSqlQuery pid = m_connection.exec(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(pid.next());
        test::endConnectionFromOutside(m_db.path(), pid.value(0).toLongLong());
    }

    // What the statement's failure says; empty when it did not fail.
    QString failureOf(const std::function<void()>& statement) {
        try {
            statement();
        } catch (const BrevoroError& e) {
            return e.description();
        }
        return {};
    }

    // The user is told who ended the connection (the server's administrator, who ends every connection
    // here, or a server that could not be reached) and which server; never that an object is closed,
    // never the password.
    enum class Ended { ByAdministrator, Unreachable };
    void expectNamesTheServer(const QString& said, const QString& alsoSays = {},
                              Ended ended = Ended::ByAdministrator) const {
        const QString first = ended == Ended::ByAdministrator
                                  ? QStringLiteral("The server's administrator ended the connection to the ")
                                  : QStringLiteral("The server could not be reached: ");
        EXPECT_TRUE(said.startsWith(first + server() + QStringLiteral(" ("))) << said.toStdString();
        if (ended == Ended::ByAdministrator) {
            EXPECT_FALSE(said.contains(QStringLiteral("could not be reached"))) << said.toStdString();
        }
        if (!alsoSays.isEmpty()) {
            EXPECT_TRUE(said.contains(alsoSays)) << said.toStdString();
        }
        EXPECT_FALSE(said.contains(QStringLiteral("closed"))) << said.toStdString();
        EXPECT_FALSE(said.contains(Password)) << said.toStdString();
    }

private:
    test::FixtureDb m_db{test::FixtureDb::SchemaOnly};
    DbConnection m_connection;
};

const QString Undone = QStringLiteral("nothing of it was saved");

struct Case {
    const char* name;
    std::function<void(Lossy&)> live;
};

const Case Cases[] = {
    {"EndedWhileWaitingTheNextStatementRunsOnANewConnection",
     [](Lossy& l) {
         l.endFromOutside();
         EXPECT_EQ(l.failureOf([&] { l.insert(QStringLiteral("next")); }), QString());
         EXPECT_FALSE(l.connection().isLost());
         EXPECT_EQ(l.stored(), QStringList{QStringLiteral("next")});
     }},
    {"StatementThatMeetsTheLossFailsAndRunAgainIsStoredOnce",
     [](Lossy& l) {
         test::loseConnectionAt(l.db().path(), QStringLiteral("Loss_T"), QStringLiteral("INSERT"),
                                QStringLiteral("NEW.Text_NV = 'doomed'"));
         l.expectNamesTheServer(l.failureOf([&] { l.insert(QStringLiteral("doomed")); }));
         EXPECT_TRUE(l.connection().isLost());
         test::healWrites(l.db().path(), QStringLiteral("Loss_T"), QStringLiteral("INSERT"));
         EXPECT_EQ(l.failureOf([&] { l.insert(QStringLiteral("doomed")); }), QString());
         EXPECT_EQ(l.stored(), QStringList{QStringLiteral("doomed")});
     }},
    {"TransactionUnderWayFailsWholeAndIsNotRunAgain",
     [](Lossy& l) {
         int runs = 0;
         const QString said = l.failureOf([&] {
             l.connection().runTransaction([&] {
                 ++runs;
                 l.insert(QStringLiteral("first"));
                 l.endFromOutside();
                 const QString second = l.failureOf([&] { l.insert(QStringLiteral("second")); });
                 l.expectNamesTheServer(second, Undone);
                 // Nothing more of the transaction goes to the server, on any connection.
                 l.expectNamesTheServer(l.failureOf([&] { l.insert(QStringLiteral("third")); }), Undone);
                 throw BrevoroError(errnum::kProviderUnspecified, second);
             });
         });
         l.expectNamesTheServer(said, Undone);
         EXPECT_EQ(runs, 1);
         EXPECT_EQ(l.failureOf([&] { l.insert(QStringLiteral("after")); }), QString());
         EXPECT_EQ(l.stored(), QStringList{QStringLiteral("after")});
     }},
    {"CommitOfALostTransactionFails",
     [](Lossy& l) {
         const QString said = l.failureOf([&] {
             DbConnection::Transaction transaction(l.connection());
             l.insert(QStringLiteral("first"));
             l.endFromOutside();
             transaction.commit();
         });
         l.expectNamesTheServer(said);
         EXPECT_EQ(l.failureOf([&] { l.insert(QStringLiteral("after")); }), QString());
         EXPECT_EQ(l.stored(), QStringList{QStringLiteral("after")});
     }},
    {"ConnectionLostDuringCommitSaysTheSaveMayBeStored",
     [](Lossy& l) {
         test::loseConnectionAtCommit(l.db().path(), QStringLiteral("Loss_T"));
         const QString said = l.failureOf([&] {
             DbConnection::Transaction transaction(l.connection());
             l.insert(QStringLiteral("first"));
             transaction.commit();
         });
         // A retry could store the work twice: the words ask to look first, never to try again.
         l.expectNamesTheServer(said, QStringLiteral("whether it was saved is not known"));
         EXPECT_FALSE(said.contains(Undone)) << said.toStdString();
         test::healWrites(l.db().path(), QStringLiteral("Loss_T"), QStringLiteral("COMMIT"));
         EXPECT_EQ(l.failureOf([&] { l.insert(QStringLiteral("after")); }), QString());
     }},
    {"TransactionOfPlainStatementsFailsWholeUntilItsRollback",
     [](Lossy& l) {
         DbConnection& c = l.connection();
         c.exec(QStringLiteral("BEGIN"));
         l.insert(QStringLiteral("first"));
         c.exec(QStringLiteral("SAVEPOINT one_record"));
         l.endFromOutside();
         l.expectNamesTheServer(l.failureOf([&] { l.insert(QStringLiteral("second")); }), Undone);
         l.expectNamesTheServer(l.failureOf([&] { c.exec(QStringLiteral("ROLLBACK TO one_record")); }), Undone);
         // A commit on a new connection would end no transaction and report success: it must fail.
         l.expectNamesTheServer(l.failureOf([&] { c.exec(QStringLiteral("COMMIT")); }), Undone);
         EXPECT_EQ(l.failureOf([&] { c.exec(QStringLiteral("ROLLBACK")); }), QString());
         EXPECT_EQ(l.failureOf([&] { l.insert(QStringLiteral("after")); }), QString());
         EXPECT_EQ(l.stored(), QStringList{QStringLiteral("after")});
     }},
    {"ServerThatDoesNotAnswerIsNamedUntilItDoes",
     [](Lossy& l) {
         DbConnection maintenance(QStringLiteral("maintenance-") + QUuid::createUuid().toString());
         maintenance.open(test::testServerUri());
         const QString allow = QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(l.databaseName());
         l.endFromOutside();
         maintenance.exec(allow.arg(QStringLiteral("false")));
         const QString first = l.failureOf([&] { l.insert(QStringLiteral("x")); });
         const QString again = l.failureOf([&] { l.insert(QStringLiteral("x")); });
         maintenance.exec(allow.arg(QStringLiteral("true")));
         l.expectNamesTheServer(first, {}, Lossy::Ended::Unreachable);
         l.expectNamesTheServer(again, {}, Lossy::Ended::Unreachable);
         EXPECT_EQ(l.failureOf([&] { l.insert(QStringLiteral("x")); }), QString());
         EXPECT_EQ(l.stored(), QStringList{QStringLiteral("x")});
     }},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ServerConnectionLoss : public ::testing::TestWithParam<Case> {};

TEST_P(ServerConnectionLoss, NextStatementOpensAgainAndNothingRunsTwice) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a database file has no connection that a server could end";
    Lossy lossy;
    GetParam().live(lossy);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerConnectionLoss, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevoro
