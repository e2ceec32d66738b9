/*
 * Fills the shell services' openWith hook with a file prompt that begins at /usr/bin; the program
 * picked there is started detached with the file as its only argument, and a cancelled prompt
 * starts nothing.
 */
#include "desktop/core/OpenWith.h"

#include "common/Utilities.h"
#include "desktop/core/PromptService.h"

namespace brevoro {

void installOpenWithChooser() {
    shellServices().openWith = [](const QString& filePath) {
        const auto program = PromptService::current().chooseOpenFile(nullptr, QStringLiteral("Open With"),
                                                                     QStringLiteral("/usr/bin"), QString());
        if (program && !program->isEmpty())
            shellServices().startDetached(*program, {filePath});
    };
}

} // namespace brevoro
