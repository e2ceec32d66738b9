#include "desktop/app/WindowWiring.h"
#include "desktop/app/modMain.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/OpenWith.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char* argv[]) {
    // A report exported to PDF or printed is made, painted and let go page by page, and the PDF
    // writer's buffers grow and go with each page. Left to its defaults the C library hands that memory
    // back to the system at every page and the system faults it in again for the next one, which costs
    // more than the painting. This is a setting of the whole process, so it is made here, once, before
    // anything allocates.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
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
