#pragma once

#include "common/Error.h"
#include "platform/registry/Registry.h"

#include <QString>

#include <functional>
#include <optional>

namespace brevoro {
class DbConnection;
}

namespace brevoro::conduit {

class DE1;

// Where the conduit reports what went wrong while it opened the database. The texts are complete HotSync
// log lines; the caller writes them with the error activity code.
struct ConnectionLog {
    QString executableName = QStringLiteral("brevoro_conduit");
    QString applicationTitle = QStringLiteral("Brevoro");
    std::function<void(const QString& line)> writeError;
};

// How one attempt reaches the database: the path or server URI, and the configured password on the second
// attempt. SQLite knows no password, so the standard opener opens a file the same way on both attempts;
// a server gets the password on the second. It throws BrevoroError when the file cannot be
// opened, with errnum::kAuthenticationFailed when the password is refused.
using DatabaseOpener = std::function<void(DbConnection& connection, const QString& path,
                                          const std::optional<QString>& password)>;
DatabaseOpener standardOpener();

// The setting that holds the database password: HKEY_CLASSES_ROOT\Brevoro, value `DatabasePassword`
// (common/PasswordSetting.h); the default when it is not set. The password is never written to a log or
// a message, and one in a settings file that others can read is not used (the log says why).
QString configuredDatabasePassword(const registry::Registry& reg = registry::Registry::instance());

// The shared database as the conduit opens it at every HotSync: the path from the registry value
// `Database`, first without the password, then with it; then the two columns an older file lacks are
// added (never a table), the connection is opened again, and every patient's `Patient_Type_ID` is set
// to 0 when anything was added.
class DesktopDatabase {
public:
    // noError is the run's no-error flag: the failure paths clear it.
    DesktopDatabase(DE1& de, bool& noError, ConnectionLog log,
                    const registry::Registry& reg = registry::Registry::instance(),
                    DatabaseOpener opener = standardOpener());

    // True with the connection open and the schema current; False (logged, no-error flag cleared) with
    // the connection closed or as the failing step left it. A server lost once the connection is open is
    // thrown (errnum::kServerUnreachable), for the HotSync to say once where it stopped.
    bool isDBConnectionOpen();

    bool OpenDesktopDatabase();
    bool OpenDesktopDatabaseWithPassword();
    // True when the column exists; any failure counts as missing and is not logged, but for a server lost,
    // which is thrown.
    bool ProbePatientTypeField();
    bool ProbeAssistingField();
    bool probeCptFavorites();

    // What the last isDBConnectionOpen did (for the log and for tests).
    struct Upgrade {
        int passes = 0;
        bool addedPatientType = false;
        bool addedAssisting = false;
    };
    const Upgrade& lastUpgrade() const { return m_upgrade; }

private:
    bool openAttempt(bool withPassword);
    bool probe(const QString& commandName);
    bool probe(const std::function<void()>& statement);
    void logFunctionSyncError(const BrevoroError& error, const QString& functionName);

    DE1& m_de;
    bool& m_noError;
    ConnectionLog m_log;
    const registry::Registry& m_registry;
    DatabaseOpener m_opener;
    Upgrade m_upgrade;
};

// The log texts of a failed open and of a failed function.
QString openFailureText(const ConnectionLog& log, const BrevoroError& error,
                        const ProviderErrors& providerErrors);
QString functionSyncErrorText(const ConnectionLog& log, const QString& functionName,
                              const BrevoroError& error);

} // namespace brevoro::conduit
