/*
 * Opens a file that has no associated program: the chooser asks the user for one and starts it
 * with the file, or starts nothing on cancel. Fake shell services record the start.
 */
#include "common/Utilities.h"
#include "desktop/core/OpenWith.h"
#include "desktop/core/PromptService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace brevoro;

TEST(OpenWith, AFileWithoutProgramIsOpenedWithTheProgramTheUserChooses) {
    const ShellServices saved = shellServices();
    QStringList started;
    shellServices().associatedProgram = [](const QString&) { return QString(); };
    // Arguments are joined with a bar, so a file name split at its blanks would show up as extra
    // bars.
    shellServices().startDetached = [&](const QString& program, const QStringList& args) {
        started.append(program + u'|' + args.join(u'|'));
        return true;
    };
    installOpenWithChooser();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scan; rm -rf ~.xyz"));
    QFile(file).open(QIODevice::WriteOnly);
    {
        ScriptedPrompts::Guard prompts;
        prompts->files.append(QStringLiteral("/usr/bin/viewer"));
        EXPECT_EQ(RunShellExecute(QStringLiteral("Open"), file, {}, {}, 1), -1);
        ASSERT_EQ(prompts->records.size(), 1);
        EXPECT_EQ(prompts->records.first().title, QStringLiteral("Open With"));
    }
    {
        ScriptedPrompts::Guard cancelled; // the user closes the chooser: nothing starts
        // The result is -1 here as well as after a choice, so only the started list tells them
        // apart.
        EXPECT_EQ(RunShellExecute(QStringLiteral("Open"), file, {}, {}, 1), -1);
    }
    EXPECT_EQ(started, QStringList{QStringLiteral("/usr/bin/viewer|") + file});
    shellServices() = saved;
}
