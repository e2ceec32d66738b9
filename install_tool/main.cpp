#include "desktop/core/PromptService.h"
#include "install_tool/InstallMode.h"
#include "install_tool/frmMain.h"

#include <QApplication>
#include <QStringList>

// brevoro_deploy [mode]: queues the handheld application, and in mode 0 a chosen specialty's files,
// for a HotSync user's next HotSync.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brevoro_deploy"));
    // The whole argument text, as one number.
    const QString arguments = QApplication::arguments().mid(1).join(QLatin1Char(' '));
    const std::optional<qint16> mode = brevoro::deploy::installModeFromArguments(arguments);
    if (!mode) {
        brevoro::msgBox(brevoro::deploy::overflowMessage(), brevoro::PromptButtons::Ok,
                        brevoro::PromptIcon::Critical, QStringLiteral("brevoro_deploy"));
        return 1;
    }
    brevoro::deploy::frmMain window(*mode);
    QObject::connect(&window, &brevoro::deploy::frmMain::programEnds, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
