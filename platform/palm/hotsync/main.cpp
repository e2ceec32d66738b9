// brevoro_hotsync: the stand-in for the sync manager. It loads the conduit and runs one HotSync for a
// user of the Palm folder, or lets the user change the conduit's HotSync action.
#include "platform/palm/ClientNotify.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/UserManager.h"
#include "platform/palm/hotsync/ConduitLibrary.h"
#include "platform/palm/hotsync/ConduitSettings.h"
#include "platform/palm/hotsync/HotSyncSession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

// What a caller reads from the status; a wrong command line is apart from a HotSync that went wrong.
enum ExitCode { Completed = 0, CompletedWithWarnings = 1, Failed = 2, UsageError = 64 };

// One stream for the whole process, so pieces written by different functions share a buffer and
// keep their order; it is flushed when the static goes at exit.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The conduit is only queried here, so it gets no context and neither a user nor a Palm folder is
// needed.
int printInfo(const brevoro::palm::ConduitLibrary& conduit) {
    const auto notify = conduit.create(nullptr);
    for (qint32 infoType = 0; infoType <= 3; ++infoType)
        out() << infoType << ": " << notify->GetConduitInfo(infoType, 0, 0, QString()).toString() << '\n';
    return Completed;
}

int configure(const brevoro::palm::ConduitLibrary& conduit, const brevoro::palm::HotSyncUser& user,
              const QString& root) {
    const auto outcome = brevoro::palm::configureConduit(conduit, user, root);
    // The conduit's own lines go to the error stream, which leaves standard output with just the
    // result.
    if (!outcome.logText.isEmpty())
        err() << outcome.logText;
    // Cancelling is a valid answer of the user and not a failure, hence the status for success.
    if (outcome.cancelled) {
        out() << "HotSync action for " << user.name << " unchanged.\n";
        return Completed;
    }
    // Any preference other than Permanent is reported as a one-time choice, the same split that
    // ConduitSettings::applyChoice() makes when storing it.
    out() << "HotSync action for " << user.name << ": " << brevoro::palm::syncActionName(outcome.action)
          << (outcome.preference == brevoro::palm::syncpref::Permanent ? " (as the default)\n"
                                                                       : " (for the next HotSync)\n");
    return Completed;
}

// Turns the outcome into a status, worst case first. A HotSync that found the user busy has both
// warnings and failed set and therefore returns 2, not 1.
int sync(const brevoro::palm::ConduitLibrary& conduit, const brevoro::palm::HotSyncUser& user,
         const QString& root, std::chrono::seconds wait) {
    const auto outcome = brevoro::palm::runHotSync(conduit, user, root, wait);
    out() << outcome.logText;
    // The log is pushed out before anything goes to the other stream; both are buffered, and on a
    // terminal the error could otherwise show up ahead of the log it belongs to.
    out().flush();
    // The conduit may have done its work, but a HotSync whose log could not be kept still counts
    // as failed.
    if (!outcome.logFileError.isEmpty()) {
        err() << "brevoro_hotsync: " << outcome.logFileError << '\n';
        return Failed;
    }
    if (outcome.failed)
        return Failed;
    return outcome.warnings ? CompletedWithWarnings : Completed;
}

// A command line that cannot be run: what is wrong, then the usage.
int usageError(const QCommandLineParser& parser, const QString& problem) {
    err() << "brevoro_hotsync: " << problem << "\n\n" << parser.helpText();
    return UsageError;
}

// Puts quotes round each name so that names with blanks stay distinct: Ann and Dr Demo become
// "Ann", "Dr Demo". An empty list gives an empty string, which the caller handles with other
// words.
QString quotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

// The unknown user, and the users there are, so that a misspelt name is seen at once.
int unknownUser(const QString& name, const QString& root) {
    const QStringList users = brevoro::palm::UserManager(root).userNames();
    err() << "brevoro_hotsync: there is no HotSync user \"" << name << "\" in " << root << "; "
          << (users.isEmpty() ? QStringLiteral("it holds no HotSync user.")
                              : QStringLiteral("its HotSync users are ") + quotedList(users) + QLatin1Char('.'))
          << '\n';
    // The command line itself was well formed, so this is status 2 and not the one for wrong
    // usage.
    return Failed;
}

} // namespace

int main(int argc, char* argv[]) {
    // Only the action dialog needs a screen; a HotSync runs without one.
    bool wantsDialog = false;
    // The arguments are scanned by hand because the parser runs only after the application object
    // exists, and the kind of object has to be settled before that. Only the exact word
    // --configure counts.
    for (int i = 1; i < argc; ++i)
        wantsDialog |= QByteArray(argv[i]) == "--configure";
    // Held through the base class, as the rest of main() needs only QCoreApplication. It has to
    // live until the end, since the argument list and the program's folder are asked of it.
    std::unique_ptr<QCoreApplication> app = wantsDialog ? std::make_unique<QApplication>(argc, argv)
                                                        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevoro_hotsync"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs a HotSync of the Brevoro conduit for a user of the Palm folder ($BREVORO_PALM_ROOT): the user's\n"
        "install queue goes onto the handheld first, then the conduit runs.\n\n"
        "Status: 0 the HotSync went well, 1 it completed with warnings, 2 it failed or kept records on the\n"
        "handheld, 64 the command line is wrong."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("The HotSync user."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption configureOption(QStringLiteral("configure"),
                                             QStringLiteral("Change the user's HotSync action instead."));
    const QCommandLineOption infoOption(QStringLiteral("info"),
                                        QStringLiteral("Show what the conduit says of itself."));
    const QCommandLineOption conduitOption(
        QStringLiteral("conduit"),
        QStringLiteral("The conduit library (default: $BREVORO_CONDUIT, then beside this program)."),
        QStringLiteral("PATH"));
    const QCommandLineOption waitOption(
        QStringLiteral("wait"),
        QStringLiteral("How long to wait for another HotSync of the same user to end (default: %1).")
            .arg(brevoro::palm::DefaultUserWait.count()),
        QStringLiteral("SECONDS"));
    parser.addOptions({userOption, configureOption, infoOption, conduitOption, waitOption});
    // parse() reports a wrong command line to the caller, where process() would end the program
    // with a status of its own; this way the status is 64.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    // showHelp() ends the process, so the checks below do not run and --help works without --user.
    if (parser.isSet(helpOption))
        parser.showHelp(Completed);
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("unexpected argument \"%1\" (a name with blanks is quoted: "
                                                 "--user \"Dr Demo\").")
                                      .arg(parser.positionalArguments().first()));
    // --info asks about the conduit alone and is the one task that needs no user.
    if (!parser.isSet(userOption) && !parser.isSet(infoOption))
        return usageError(parser, QStringLiteral("--user NAME is required."));
    std::chrono::seconds wait = brevoro::palm::DefaultUserWait;
    if (parser.isSet(waitOption)) {
        bool ok = false;
        const int seconds = parser.value(waitOption).toInt(&ok);
        // Zero is allowed and means a single try for the lock. A negative number, a fraction such
        // as 1.5 or a word is turned down.
        if (!ok || seconds < 0)
            return usageError(parser, QStringLiteral("--wait takes a whole number of seconds."));
        wait = std::chrono::seconds(seconds);
    }

    try {
        // The library is loaded before the user is looked up, so when both are wrong the conduit's
        // error is the one shown.
        const brevoro::palm::ConduitLibrary conduit(brevoro::palm::ConduitLibrary::locate(
            parser.value(conduitOption), QCoreApplication::applicationDirPath()));
        // Comes before the user lookup because --user may be absent here; given together with
        // --configure, --info wins.
        if (parser.isSet(infoOption))
            return printInfo(conduit);
        const QString root = brevoro::palm::palmRoot();
        // The lookup creates nothing: a misspelt name ends in a message and does not leave a new
        // user folder behind.
        const auto user = brevoro::palm::UserManager(root).userByName(parser.value(userOption));
        if (!user)
            return unknownUser(parser.value(userOption), root);
        // --wait has an effect only on a HotSync; the configuration path does not receive it.
        return parser.isSet(configureOption) ? configure(conduit, *user, root) : sync(conduit, *user, root, wait);
    } catch (const brevoro::BrevoroError& e) {
        // Errors that carry no outcome, such as a library that will not load or settings that hold
        // no number, end here with status 2.
        err() << "brevoro_hotsync: " << e.description() << '\n';
        return Failed;
    }
}
