#pragma once
// A PostgreSQL server of one test's own (scripts/pg-test-server in a folder of its own), for a test that
// restarts or stops the server as a practice's administrator would. The server the postgres-labelled tests
// share must never be: the other tests run on it at the same time. Include it in a test executable only
// (it needs BREVORO_SOURCE_DIR).

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <stdexcept>

namespace brevoro::test {

class OwnTestServer {
public:
    // Makes the cluster and starts the server; throws std::runtime_error with the script's words when it
    // cannot.
    OwnTestServer() : m_dir(QStringLiteral("/tmp/brevoro-own-pg-XXXXXX")) {
        if (!m_dir.isValid())
            throw std::runtime_error("no folder for the test's own server");
        run(QStringLiteral("start"));
        m_uri = run(QStringLiteral("uri")).trimmed();
    }
    // Stops the server and removes its cluster.
    ~OwnTestServer() {
        try {
            run(QStringLiteral("stop"));
        } catch (const std::runtime_error&) {
            // The folder goes with the temporary directory; a server left running ends with the machine.
        }
    }
    OwnTestServer(const OwnTestServer&) = delete;
    OwnTestServer& operator=(const OwnTestServer&) = delete;

    // The URI of its maintenance database (what BREVORO_TEST_SERVER holds for the shared one).
    QString uri() const { return m_uri; }

    // As an administrator does: every open session ends ("terminating connection due to administrator
    // command") and the server answers again.
    void restart() { run(QStringLiteral("restart")); }
    // The server goes down and stays down until start().
    void halt() { run(QStringLiteral("halt")); }
    void start() { run(QStringLiteral("start")); }
    // The server's client authentication (pg_hba.conf) becomes these lines, and the server restarts.
    void authenticate(const QStringList& hbaLines) {
        run(QStringLiteral("hba"), hbaLines.join(u'\n') + u'\n');
    }
    // The folder of its Unix socket (a .pgpass line names it as the host).
    QString socketFolder() const {
        const QString encoded = m_uri.section(QStringLiteral("://"), 1).section(u'/', 0, 0);
        return QUrl::fromPercentEncoding(encoded.toUtf8());
    }

private:
    QString run(const QString& action, const QString& input = {}) {
        QProcess script;
        script.start(QStringLiteral(BREVORO_SOURCE_DIR "/scripts/pg-test-server"), {action, m_dir.path()});
        script.write(input.toUtf8());
        script.closeWriteChannel();
        if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            throw std::runtime_error(("pg-test-server " + action + QStringLiteral(" failed: ") +
                                      QString::fromLocal8Bit(script.readAllStandardError()))
                                         .toStdString());
        return QString::fromLocal8Bit(script.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    QString m_uri;
};

} // namespace brevoro::test
