#include "conduit/data/DesktopDatabase.h"

#include "common/Database.h"
#include "common/PasswordSetting.h"
#include "common/SchemaUpgrade.h"
#include "common/SharedDatabase.h"
#include "common/Utilities.h"
#include "conduit/data/DE1.h"
#include "conduit/data/DE1CommandNames.h"

namespace brevoro::conduit {

namespace {
const QString kBrevoroKey = QStringLiteral("Brevoro");
// Seven lower-case letters, as the installed database files were protected with.
const QString kDefaultDatabasePassword = QStringLiteral("brevoro");
} // namespace

DatabaseOpener standardOpener() {
    return [](DbConnection& connection, const QString& path, const std::optional<QString>& password) {
        // A file knows no password and opens alike on both attempts; a server gets it on the second.
        connection.open(path, password);
    };
}

QString configuredDatabasePassword(const registry::Registry& reg) {
    registry::RegistryKey key;
    QVariant value;
    if (reg.openKey(registry::RootKey::ClassesRoot, kBrevoroKey, registry::kKeyRead, key) !=
            registry::kErrorSuccess ||
        QueryValueEx(key, password::kDatabasePasswordValue, value, reg) != registry::kErrorSuccess ||
        value.typeId() != QMetaType::QString)
        return kDefaultDatabasePassword;
    return TrimAtNull(value.toString());
}

QString openFailureText(const ConnectionLog& log, const BrevoroError& error,
                        const ProviderErrors& providerErrors) {
    return log.executableName + QStringLiteral(" - ") +
           QStringLiteral("An unexpected error occurred while loading the '") + log.applicationTitle +
           QStringLiteral("' application:") + kCrLf + error.description() + kCrLf +
           QStringLiteral("(Number: ") + QString::number(error.number()) + QStringLiteral(", Source: ") +
           error.source() + QStringLiteral(")") + kCrLf + kCrLf + providerErrorList(providerErrors);
}

QString functionSyncErrorText(const ConnectionLog& log, const QString& functionName,
                              const BrevoroError& error) {
    const QString cr = QStringLiteral("\r");
    return log.executableName + QStringLiteral(" - Sync Error in Function: ") + functionName + cr +
           QStringLiteral(" Error Number: ") + QString::number(error.number()) + cr +
           QStringLiteral("Error Description: ") + error.description();
}

DesktopDatabase::DesktopDatabase(DE1& de, bool& noError, ConnectionLog log, const registry::Registry& reg,
                                 DatabaseOpener opener)
    : m_de(de), m_noError(noError), m_log(std::move(log)), m_registry(reg), m_opener(std::move(opener)) {}

bool DesktopDatabase::OpenDesktopDatabase() {
    return openAttempt(false);
}

bool DesktopDatabase::OpenDesktopDatabaseWithPassword() {
    return openAttempt(true);
}

bool DesktopDatabase::openAttempt(bool withPassword) {
    DbConnection& connection = m_de.dbconnBrevoro();
    connection.clearErrors();
    try {
        // A settings file that cannot be read is named with its line and reason, as the desktop program
        // names it; without it the open would only find no path.
        if (const QString problem = m_registry.settingsFileProblem(); !problem.isEmpty())
            throw connection.failure(errnum::kProviderUnspecified, problem, QStringLiteral("Registry"));
        // An empty or missing value leaves no path, and the open below fails on it.
        const QString path = readRegistryText(registry::RootKey::ClassesRoot, kBrevoroKey,
                                              QStringLiteral("Database"), m_registry);
        // A file that PCs share (NetworkDB) must not lie on a network file system.
        if (const QString refusal = shared::refusalFor(path, m_registry); !refusal.isEmpty())
            throw connection.failure(errnum::kProviderUnspecified, refusal, QStringLiteral("DbConnection.Open"));
        std::optional<QString> password;
        if (withPassword) {
            if (const QString exposed = password::exposureWarning(m_registry); !exposed.isEmpty()) {
                if (m_log.writeError)
                    m_log.writeError(m_log.executableName + QStringLiteral(" - ") + exposed);
            } else {
                password = configuredDatabasePassword(m_registry);
            }
        }
        m_opener(connection, path, password);
        return true;
    } catch (const BrevoroError& error) {
        m_noError = false;
        // A protected file refuses the first attempt; the second one says what went wrong.
        if (!withPassword && error.number() == errnum::kAuthenticationFailed)
            return false;
        if (m_log.writeError)
            m_log.writeError(openFailureText(m_log, error, connection.errors()));
        return false;
    }
}

// A part's absence is the probe's answer, not an error of the connection's that a later report should
// name; a server gone is no missing part.
bool DesktopDatabase::probe(const std::function<void()>& statement) {
    try {
        statement();
        return true;
    } catch (const BrevoroError& error) {
        if (error.number() == errnum::kServerUnreachable)
            throw;
        m_de.dbconnBrevoro().clearErrors();
        return false;
    }
}

bool DesktopDatabase::probe(const QString& commandName) {
    return probe([&] { m_de.open(commandName).close(); });
}

bool DesktopDatabase::ProbePatientTypeField() {
    return probe(cmd::CheckForPatientTypeField);
}

bool DesktopDatabase::ProbeAssistingField() {
    return probe(cmd::CheckForAssistingField);
}

bool DesktopDatabase::probeCptFavorites() {
    return probe([&] { m_de.dbconnBrevoro().exec(schema::kProbeCptFavoritesSql); });
}

void DesktopDatabase::logFunctionSyncError(const BrevoroError& error, const QString& functionName) {
    if (m_log.writeError)
        m_log.writeError(functionSyncErrorText(m_log, functionName, error));
}

bool DesktopDatabase::isDBConnectionOpen() {
    m_upgrade = {};
    const QString functionName = QStringLiteral("isDBConnectionOpen");
    bool result = true;
    bool addedAny = false;
    for (;;) {
        ++m_upgrade.passes;
        if (!OpenDesktopDatabase()) {
            m_noError = true;
            result = OpenDesktopDatabaseWithPassword();
        }
        if (!result)
            return false;
        const bool hasPatientType = ProbePatientTypeField();
        const bool hasAssisting = ProbeAssistingField();
        const bool hasCptFavorites = probeCptFavorites();
        if (hasPatientType && hasAssisting && hasCptFavorites)
            break;
        // The upgrade said it added what was missing: a part still missing would be added again for ever.
        if (addedAny) {
            QStringList missing;
            if (!hasPatientType)
                missing << QStringLiteral("the column Patient_T.Patient_Type_ID");
            if (!hasAssisting)
                missing << QStringLiteral("the column Visit_T.Assisting_NV");
            if (!hasCptFavorites)
                missing << QStringLiteral("the table lkPalmCPT_T");
            logFunctionSyncError(BrevoroError(errnum::kMissingParameterValue,
                                              QStringLiteral("The database still lacks %1 after the HotSync added it.")
                                                  .arg(missing.join(QStringLiteral(" and "))),
                                              QStringLiteral("DbConnection.Execute")),
                                 functionName);
            m_noError = false;
            return false;
        }
        try {
            // All of it or nothing: a half-done upgrade is simply done again at the next HotSync. It adds
            // what the desktop program's start-up adds, the CPT favourites table included, so a HotSync
            // on a database the desktop program never opened works.
            schema::MissingParts missing;
            missing.patientType = !hasPatientType;
            missing.assisting = !hasAssisting;
            missing.cptFavorites = !hasCptFavorites;
            schema::addMissingParts(m_de.dbconnBrevoro(), missing);
        } catch (const BrevoroError& error) {
            if (error.number() == errnum::kServerUnreachable)
                throw;
            logFunctionSyncError(error, functionName);
            m_noError = false;
            return false;
        }
        m_upgrade.addedPatientType |= !hasPatientType;
        m_upgrade.addedAssisting |= !hasAssisting;
        addedAny = true;
        m_de.closeAll();
        m_de.dbconnBrevoro().close();
    }
    // Two PCs' HotSyncs may add the same code or charging physician at once: the unique indexes keep one.
    // A table that already holds a name twice keeps its rows, and its index stays off (see there).
    for (const QString& leftOff : schema::addUniqueKeys(m_de.dbconnBrevoro()))
        qWarning("A unique index is left off: %s", qPrintable(leftOff));
    if (addedAny) {
        try {
            m_de.execute(cmd::InitilizePatientType, {0});
        } catch (const BrevoroError& error) {
            if (error.number() == errnum::kServerUnreachable)
                throw;
            logFunctionSyncError(error, functionName);
            m_noError = false;
            return false;
        }
    }
    schema::addRefreshCount(m_de.dbconnBrevoro());
    return result;
}

} // namespace brevoro::conduit
