/*
 * Answers a request for an unavailable window with a notice built from the caption, which is kept
 * as the window title. ShowForm clears RefreshNeeded before the notice, so the caller finds it
 * false; the dialog itself is not shown.
 */
#include "desktop/core/PendingWindow.h"

#include "common/Error.h"
#include "desktop/core/PromptService.h"

namespace brevoro {

QString pendingWindowText(const QString& caption) {
    return caption + QStringLiteral(" is not yet available in this version.");
}

PendingWindow::PendingWindow(const QString& objectName, const QString& caption) {
    setObjectName(objectName);
    setWindowTitle(caption);
}

void PendingWindow::announceUnavailable(QWidget* owner) {
    msgBox(pendingWindowText(windowTitle()), PromptButtons::Ok, PromptIcon::Information, kProgramTitle,
           owner);
}

} // namespace brevoro

namespace brevoro {

void PendingEditorWindow::ShowForm(QWidget* p_frmOwner) {
    RefreshNeeded = false;
    announceUnavailable(p_frmOwner);
}

} // namespace brevoro
