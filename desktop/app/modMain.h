#pragma once

#include "common/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace brevoro {

class deBrevoroPC;

// The desktop program's start-up: registry settings, connection, schema upgrade, splash screen, and
// the report of a failure that reaches it.
namespace modMain {

const QString kPlatformKey = QStringLiteral("Software\\Trelwick\\Brevoro");
const QString kDatabaseKey = QStringLiteral("Brevoro");

// What the start-up does after it reported a failure.
enum class Outcome { Run, Exit, Retry };

QString connectionString(const QString& databasePath);

// Schema probes: true when present. The error that means "missing" gives false; a failure of another
// kind gets its "Module:"/"Sub:" lines and is raised.
bool CheckForPatientType(deBrevoroPC& de);
bool CheckForAssisting(deBrevoroPC& de);
bool CheckForCPTFavoritesTable(deBrevoroPC& de);

// Raised when a statement of the upgrade itself fails (a read-only file, a table in use).
class UpgradeFailed : public BrevoroError {
public:
    using BrevoroError::BrevoroError;
};

struct UpgradeResult {
    int passes = 0;
    // Why the connection could not be opened (it then stays closed); empty when it opened.
    std::optional<BrevoroError> openFailure;
    bool addedPatientType = false;
    bool addedAssisting = false;
    bool createdCptFavorites = false;
};

// The upgrade loop: opens the connection, adds what is missing, and reopens after a change. A file with
// the current schema takes one pass, an older one two. Leaves the connection open (or closed when it
// cannot be opened). Throws UpgradeFailed when adding a column or table fails.
UpgradeResult upgradeSchema(deBrevoroPC& de, const QString& databasePath);

// The start-up report of an error that reached Main: the message text and what happens next.
struct Report {
    QString text;
    Outcome outcome = Outcome::Exit;
    bool critical = true; // critical icon; the login messages use the exclamation icon
};
Report startupReport(BrevoroError error, const ProviderErrors& providerErrors, const QString& connection,
                     const QString& executableName, int& loginFailures);

// The report of a database the start-up could not open: its cause first (`settingCause`, the settings
// file's missing value, else the failure's own words), then the start-up report of the failure.
Report openFailureReport(const BrevoroError& failure, const QString& settingCause,
                         const ProviderErrors& providerErrors, const QString& connection,
                         const QString& executableName, int& loginFailures);

// The upgrade failure message.
QString upgradeFailedText(const QString& databasePath, const BrevoroError& error);

// Main: runs the start-up. Run = the main window is up and the event loop should start; Exit = the
// program ends (after its message).
Outcome Main();

} // namespace modMain
} // namespace brevoro
