#include "desktop/app/WindowWiring.h"
#include "desktop/app/modMain.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/OpenWith.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevoro"));
    QApplication::setOrganizationName(QStringLiteral("Brevoro"));
    brevoro::installOpenWithChooser();
    brevoro::connectWindows();
    const auto outcome = brevoro::modMain::Main();
    int code = 1;
    if (outcome == brevoro::modMain::Outcome::Run)
        code = QApplication::exec();
    brevoro::releaseAllForms();
    return code;
}
