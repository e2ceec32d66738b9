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

enum ExitCode { Completed = 0, CompletedWithWarnings = 1, Failed = 2 };

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int printInfo(const brevoro::palm::ConduitLibrary& conduit) {
    const auto notify = conduit.create(nullptr);
    for (qint32 infoType = 0; infoType <= 3; ++infoType)
        out() << infoType << ": " << notify->GetConduitInfo(infoType, 0, 0, QString()).toString() << '\n';
    return Completed;
}

int configure(const brevoro::palm::ConduitLibrary& conduit, const brevoro::palm::HotSyncUser& user,
              const QString& root) {
    const auto outcome = brevoro::palm::configureConduit(conduit, user, root);
    if (!outcome.logText.isEmpty())
        err() << outcome.logText;
    if (outcome.cancelled) {
        out() << "HotSync action for " << user.name << " unchanged.\n";
        return Completed;
    }
    out() << "HotSync action for " << user.name << ": " << brevoro::palm::syncActionName(outcome.action)
          << (outcome.preference == brevoro::palm::syncpref::Permanent ? " (as the default)\n"
                                                                       : " (for the next HotSync)\n");
    return Completed;
}

int sync(const brevoro::palm::ConduitLibrary& conduit, const brevoro::palm::HotSyncUser& user,
         const QString& root) {
    const auto outcome = brevoro::palm::runHotSync(conduit, user, root);
    out() << outcome.logText;
    out().flush();
    if (!outcome.logFileError.isEmpty()) {
        err() << "brevoro_hotsync: " << outcome.logFileError << '\n';
        return Failed;
    }
    if (outcome.failed)
        return Failed;
    return outcome.warnings ? CompletedWithWarnings : Completed;
}

} // namespace

int main(int argc, char* argv[]) {
    // Only the action dialog needs a screen; a HotSync runs without one.
    bool wantsDialog = false;
    for (int i = 1; i < argc; ++i)
        wantsDialog |= QByteArray(argv[i]) == "--configure";
    std::unique_ptr<QCoreApplication> app = wantsDialog ? std::make_unique<QApplication>(argc, argv)
                                                        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevoro_hotsync"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs a HotSync of the Brevoro conduit for a user of the Palm folder ($BREVORO_PALM_ROOT)."));
    parser.addHelpOption();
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
    parser.addOptions({userOption, configureOption, infoOption, conduitOption});
    parser.process(*app);

    try {
        const brevoro::palm::ConduitLibrary conduit(brevoro::palm::ConduitLibrary::locate(
            parser.value(conduitOption), QCoreApplication::applicationDirPath()));
        if (parser.isSet(infoOption))
            return printInfo(conduit);
        if (!parser.isSet(userOption)) {
            err() << "brevoro_hotsync: --user NAME is required\n";
            return Failed;
        }
        const QString root = brevoro::palm::palmRoot();
        const brevoro::palm::UserManager users(root);
        const auto user = users.userByName(parser.value(userOption));
        if (!user) {
            err() << "brevoro_hotsync: there is no HotSync user \"" << parser.value(userOption) << "\" in "
                  << root << '\n';
            return Failed;
        }
        return parser.isSet(configureOption) ? configure(conduit, *user, root) : sync(conduit, *user, root);
    } catch (const brevoro::BrevoroError& e) {
        err() << "brevoro_hotsync: " << e.description() << '\n';
        return Failed;
    }
}
