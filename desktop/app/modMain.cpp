/*
 * Takes the desktop program from its settings to an open main window, or to a message saying why
 * it cannot start. Main reads the platform and the database path into globals, lets upgradeSchema
 * open the database and add what it lacks, and then shows the splash window. startupReport and
 * openFailureReport turn a BrevoroError into a Report, whose outcome decides whether Main goes
 * round its loop again or ends. The count of refused logins lives in Main and is passed by
 * reference, so it lasts over the repeats.
 */
#include "desktop/app/modMain.h"

#include "common/DatabaseAddress.h"
#include "common/PasswordSetting.h"
#include "common/SchemaUpgrade.h"
#include "common/SettingCause.h"
#include "common/SharedDatabase.h"
#include "common/Utilities.h"
#include "desktop/app/frmSplash.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace brevoro::modMain {

using registry::Registry;
using registry::RootKey;

namespace {
// Used both where Main ends, for an unreadable settings file, and where it goes on, for an unknown
// platform value.
const QString kPlatformSettingsLost =
    QStringLiteral("Please reinstall the application.  Platform settings have been lost.");
} // namespace

// Main uses this text in its error reports; the connection itself is opened by upgradeSchema from
// the path.
QString connectionString(const QString& databasePath) {
    return QStringLiteral("Provider=MSDataShape;") + QStringLiteral("Data Provider=") +
           QStringLiteral("Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + databasePath;
}

namespace {

// Finds out whether a part of the schema exists by running a query that needs it. Success means
// present, the error `missingNumber` means absent, and another error says nothing about the part,
// so it is passed on for the caller to judge.
bool probe(deBrevoroPC& de, const QString& command, qint32 missingNumber, const QString& signature) {
    return passUp(QStringLiteral("modMain"), signature, [&] {
        try {
            // Only whether the query runs matters, so its result is closed at once and does not
            // stay open while the schema is changed.
            de.run(command).close();
            return true;
        } catch (const BrevoroError& e) {
            if (e.number() == missingNumber)
                return false;
            throw;
        }
    });
}

} // namespace

// An absent column is known by the missing-parameter error, because Jet takes an unknown name in a
// query for a parameter without a value.
bool CheckForPatientType(deBrevoroPC& de) {
    return probe(de, cmd::CheckForPatientTypeField, errnum::kMissingParameterValue,
                 QStringLiteral("CheckForPatientType"));
}

bool CheckForAssisting(deBrevoroPC& de) {
    return probe(de, cmd::CheckForAssistingField, errnum::kMissingParameterValue,
                 QStringLiteral("CheckForAssisting"));
}

// An absent table has an error number of its own, unlike an absent column.
bool CheckForCPTFavoritesTable(deBrevoroPC& de) {
    return probe(de, cmd::CPTFavoritesExist, errnum::kTableNotFound,
                 QStringLiteral("CheckForCPTFavoritesTable"));
}

// Repeats open, probe and add until a pass finds nothing missing, so each addition is checked over
// a fresh connection. A database that is up to date takes one pass. One without the patient type
// takes two: the first adds it and closes, the second fills it in, finds everything present and
// returns with `passes` at 2.
UpgradeResult upgradeSchema(deBrevoroPC& de, const QString& databasePath) {
    UpgradeResult result;
    bool previousPassAddedPatientType = false;
    for (;;) {
        ++result.passes;
        try {
            de.BrevoroConnPC().open(databasePath);
            result.openFailure.reset();
        } catch (const BrevoroError& e) {
            // The connection stays closed; every probe then fails for another reason and counts as
            // present. Main reports why it could not be opened.
            result.openFailure = e;
        }
        // Runs on the pass after the one that added the patient type, over the reopened
        // connection. An error here is dropped and the upgrade goes on without the initial values.
        if (result.passes > 1 && previousPassAddedPatientType) {
            try {
                de.execute(cmd::InitilizePatientType, {0});
            } catch (const BrevoroError&) {
            }
        }
        bool addedPatientType = false;
        // A part counts as missing only on the exact error its probe looks for. Otherwise a locked
        // or unopened database would look as if it lacked everything, and the code below would try
        // to alter it.
        auto present = [](auto&& check) {
            try {
                return check();
            } catch (const BrevoroError&) {
                return true; // a probe that fails for another reason counts as present
            }
        };
        // The probes first; what they found missing is then added in one transaction, all or nothing.
        schema::MissingParts missing;
        missing.patientType = !present([&] { return CheckForPatientType(de); });
        missing.assisting = !present([&] { return CheckForAssisting(de); });
        missing.cptFavorites = !present([&] { return CheckForCPTFavoritesTable(de); });
        try {
            // Called even when nothing is missing; `changed` below decides whether another pass
            // follows.
            schema::addMissingParts(de.BrevoroConnPC(), missing);
        } catch (const BrevoroError& e) {
            // Rethrown as a type of its own, so that Main can tell a failed change of the schema
            // from a failed opening and word it differently.
            throw UpgradeFailed(e.number(), e.description(), e.source());
        }
        const bool changed = missing.any();
        addedPatientType = missing.patientType;
        // Collected over the passes: the last pass finds nothing missing, so a plain assignment
        // would wipe out what an earlier one added.
        result.addedPatientType = result.addedPatientType || missing.patientType;
        result.addedAssisting = result.addedAssisting || missing.assisting;
        result.createdCptFavorites = result.createdCptFavorites || missing.cptFavorites;
        if (!changed) {
            // Reached only when the probes report nothing missing, so these additions come after
            // the columns and the table above.
            schema::addRefreshCount(de.BrevoroConnPC());
            // The list's indexes only make reads faster: a file that cannot take one now (read-only, or
            // held by a HotSync) is read without it, and gets it at a later start.
            try {
                schema::addListIndexes(de.BrevoroConnPC());
            } catch (const BrevoroError&) {
            }
            // What several PCs may add at once is kept once (common/SchemaUpgrade.h).
            for (const QString& leftOff : schema::addUniqueKeys(de.BrevoroConnPC()))
                qWarning("A unique index is left off: %s", qPrintable(leftOff));
            // The connection is not closed on this path, because the splash window loads its lists
            // through it.
            return result;
        }
        // The result sets go before the connection they were read through; the next pass then
        // opens the database anew.
        de.closeAll();
        de.BrevoroConnPC().close();
        previousPassAddedPatientType = addedPatientType;
    }
}

// Chooses the text and the outcome by error number. `error` is taken by value because its source
// is changed here, and `loginFailures` by reference because a refused login must count towards the
// next try.
Report startupReport(BrevoroError error, const ProviderErrors& providerErrors, const QString& connection,
                     const QString& executableName, int& loginFailures) {
    // Puts this procedure in front of the source: "X" becomes "modMain.Main().X", which the text
    // for unexpected errors shows.
    error.setSource(QStringLiteral("modMain") + QStringLiteral(".") + QStringLiteral("Main()") +
                    QStringLiteral(".") + error.source());
    Report report;
    const QString loginName; // the desktop program logs in without a name
    switch (error.number()) {
    case errnum::kProviderUnspecified: {
        QString text =
            QStringLiteral("One or more errors were reported by the database Provider:") + kCrLf + kCrLf;
        for (const ProviderError& p : providerErrors) {
            // This message is shown alone; the others get their number in front.
            if (p.description == QStringLiteral("Data provider could not be initialized."))
                text += p.description + kCrLf;
            else
                text += QStringLiteral("ADO Error ") + QString::number(p.number) + QStringLiteral(": ") +
                        kCrLf + p.description + kCrLf + kCrLf;
        }
        text += kCrLf + QStringLiteral("(ConnectionString=") + connection + QStringLiteral(")") + kCrLf +
                kCrLf + QStringLiteral("Please verify that the system DSN named '") + executableName +
                QStringLiteral("' is configured correctly in the ODBC settings and try again.");
        report.text = text;
        report.outcome = Outcome::Exit;
        break;
    }
    // The count goes up before the test, so refusals 1, 2 and 3 give Retry and the fourth gives
    // Exit.
    case errnum::kAuthenticationFailed:
        ++loginFailures;
        report.critical = false;
        if (loginFailures <= 3) {
            report.text =
                QStringLiteral("Login failed for '") + loginName + QStringLiteral("'.  Please try again.");
            report.outcome = Outcome::Retry;
        } else {
            report.text = QStringLiteral("Login failed for '") + loginName +
                          QStringLiteral("'.  Login attempts exceeded.");
            report.outcome = Outcome::Exit;
        }
        break;
    // An error with no case of its own ends the program, with its number, its source and the
    // provider's list for whoever has to look into it.
    default:
        report.text = QStringLiteral("An unexpected error occurred while loading the '") + kProgramTitle +
                      QStringLiteral("' application:") + kCrLf + kCrLf + error.description() + kCrLf +
                      QStringLiteral("(Number: ") + QString::number(error.number()) +
                      QStringLiteral(", Source: ") + error.source() + QStringLiteral(")") + kCrLf + kCrLf +
                      providerErrorList(providerErrors);
        report.outcome = Outcome::Exit;
    }
    return report;
}

// Takes the outcome and the login count from startupReport unchanged and only adds to the text.
// For a refused login the server's words go at the end; otherwise the cause goes in front, which
// is `settingCause` or, when that is empty, the failure's own description.
Report openFailureReport(const BrevoroError& failure, const QString& settingCause,
                         const ProviderErrors& providerErrors, const QString& connection,
                         const QString& executableName, int& loginFailures) {
    Report report = startupReport(failure, providerErrors, connection, executableName, loginFailures);
    // A refused login already says so in its first words; the server's own words follow.
    if (failure.number() == errnum::kAuthenticationFailed)
        report.text += kCrLf + kCrLf + failure.description();
    else
        report.text =
            (settingCause.isEmpty() ? failure.description() : settingCause) + kCrLf + kCrLf + report.text;
    return report;
}

// Each literal has its own arg call, so %1 is the database in the first and the program title in
// the last. The error's description is joined between them and not searched for place markers.
QString upgradeFailedText(const QString& databasePath, const BrevoroError& error) {
    return QStringLiteral("The database file '%1' could not be brought up to date:")
               .arg(address::shown(databasePath)) +
           kCrLf + kCrLf + error.description() + kCrLf + kCrLf +
           QStringLiteral("Make sure no HotSync is running and the file can be written, then start %1 again.")
               .arg(kProgramTitle);
}

// Each round reads the settings again, so a value corrected before a retry takes effect. The loop
// is repeated only on Outcome::Retry; the other paths return.
Outcome Main() {
    // Kept outside the loop; inside it, the count would start at zero on each retry and the limit
    // would not be reached.
    int loginFailures = 0;
    for (;;) {
        const Registry& reg = Registry::instance();
        // A settings file that is missing or cannot be read is named, and the program ends: it knows
        // neither its platform nor its database, and guessing values from a damaged file could open the
        // wrong database.
        if (const QString cause = setting::fileCause(reg); !cause.isEmpty()) {
            msgBox(cause + kCrLf + kCrLf + kPlatformSettingsLost, PromptButtons::Ok, PromptIcon::Critical);
            return Outcome::Exit;
        }
        // The desktop never sends the password; a file that shows it to every user of the PC is named.
        if (const QString exposed = password::exposureWarning(reg); !exposed.isEmpty())
            msgBox(exposed, PromptButtons::Ok, PromptIcon::Exclamation);
        const QString platform =
            readRegistryText(RootKey::LocalMachine, kPlatformKey, QStringLiteral("MobilePlatform"));
        // The match is exact, so "Palm" counts as unknown.
        if (platform == QStringLiteral("palm")) {
            g_blnPocketPC = false;
        } else if (platform == QStringLiteral("ppc")) {
            g_blnPocketPC = true;
        } else {
            // An unknown platform is reported, but the start goes on as for Palm, while an
            // unreadable settings file above ends it.
            g_blnPocketPC = false;
            msgBox(setting::valueCause(RootKey::LocalMachine, kPlatformKey, QStringLiteral("MobilePlatform"),
                                       {QStringLiteral("palm"), QStringLiteral("ppc")}, reg) +
                       kCrLf + kCrLf + kPlatformSettingsLost,
                   PromptButtons::Ok, PromptIcon::None);
        }
        g_strDatabasePath = readRegistryText(RootKey::ClassesRoot, kDatabaseKey, QStringLiteral("Database"));
        // Asked before upgradeSchema, which would open the database and may alter it.
        if (const QString refusal = shared::refusalFor(g_strDatabasePath, reg); !refusal.isEmpty()) {
            msgBox(refusal, PromptButtons::Ok, PromptIcon::Critical);
            return Outcome::Exit;
        }

        deBrevoroPC& de = deBrevoroPC::instance();
        UpgradeResult upgraded;
        try {
            upgraded = upgradeSchema(de, g_strDatabasePath);
        } catch (const UpgradeFailed& e) {
            msgBox(upgradeFailedText(g_strDatabasePath, e), PromptButtons::Ok, PromptIcon::Critical);
            return Outcome::Exit;
        }

        // Drops the folder and the last suffix only: "/opt/app.v2.exe" gives "app.v2".
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        const QString connection = connectionString(address::shown(g_strDatabasePath));
        // Returns the outcome, so that each caller can choose between another round and the end; a
        // lambda cannot continue the loop itself.
        auto show = [](const Report& report) {
            msgBox(report.text, PromptButtons::Ok,
                   report.critical ? PromptIcon::Critical : PromptIcon::Exclamation);
            return report.outcome;
        };
        // A database that cannot be opened is reported now, its cause first: the splash would only meet a
        // closed connection and report that instead.
        if (upgraded.openFailure) {
            // Only an empty path is blamed on the setting. With a path present the cause stays
            // empty, and openFailureReport puts the failure's own description first.
            const QString cause = g_strDatabasePath.isEmpty()
                                      ? setting::valueCause(RootKey::ClassesRoot, kDatabaseKey,
                                                            QStringLiteral("Database"), {}, reg)
                                      : QString();
            if (show(openFailureReport(*upgraded.openFailure, cause, de.BrevoroConnPC().errors(), connection,
                                       exe, loginFailures)) == Outcome::Retry)
                continue;
            return Outcome::Exit;
        }

        try {
            // ShowForm returns once the main window has been opened; the caller starts the event
            // loop when it gets Run.
            FormSlot<frmSplash>::get().ShowForm();
            return Outcome::Run;
        } catch (const BrevoroError& e) {
            // The splash drops the BrevoroErrors of its loading steps, so what arrives here comes
            // from outside them, such as the opening of the main window. A refused login counts
            // together with those met while opening the database.
            if (show(startupReport(e, de.BrevoroConnPC().errors(), connection, exe, loginFailures)) ==
                Outcome::Retry)
                continue;
            return Outcome::Exit;
        }
    }
}

} // namespace brevoro::modMain
