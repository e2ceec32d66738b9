/*
 * Turns an error into a critical message box whose text is the error number, a blank line and then
 * the description.
 */
#include "desktop/core/UnhandledError.h"

#include "desktop/core/PromptService.h"

namespace brevoro {

QString unhandledErrorText(const BrevoroError& error) {
    return QStringLiteral("Run-time error '%1':").arg(error.number()) + kCrLf + kCrLf + error.description();
}

void reportUnhandledError(const BrevoroError& error, QWidget* parent) {
    msgBox(unhandledErrorText(error), PromptButtons::Ok, PromptIcon::Critical, kProgramTitle, parent);
}

} // namespace brevoro
