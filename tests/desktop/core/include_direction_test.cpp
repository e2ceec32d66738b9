// The core is the foundation the windows stand on: nothing in it may include a window's folder (or the
// start-up above them), so that adding a window never pulls the core along. The start-up sits above every
// window: no window includes it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The folders of desktop/ that the core may include: only itself.
const QStringList kDesktopFoldersAllowedInCore{QStringLiteral("core")};

// Every quoted include of the C++ files below a folder, as "file: include".
QStringList includesBelow(const QString& folder) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QRegularExpressionMatch m = include.match(in.readLine());
            if (m.hasMatch())
                found.append(QDir(folder).relativeFilePath(path) + QStringLiteral(": ") + m.captured(1));
        }
    }
    return found;
}

// The desktop folder an include names, whether written from the project root ("desktop/details/x.h")
// or from desktop/ ("details/x.h"); empty for anything else.
QString desktopFolderOf(const QString& include, const QStringList& desktopFolders) {
    QString path = include;
    if (path.startsWith(QStringLiteral("desktop/")))
        path = path.mid(8);
    const QString first = path.section(u'/', 0, 0);
    return path.contains(u'/') && desktopFolders.contains(first) ? first : QString();
}

TEST(IncludeDirection, TheCoreIncludesNoWindowFolder) {
    const QDir desktop(QStringLiteral(BREVORO_SOURCE_DIR "/desktop"));
    const QStringList desktopFolders = desktop.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(desktopFolders.contains(QStringLiteral("core")));
    const QStringList includes = includesBelow(desktop.filePath(QStringLiteral("core")));
    ASSERT_FALSE(includes.isEmpty());
    QStringList offending;
    for (const QString& line : includes) {
        const QString folder = desktopFolderOf(line.section(QStringLiteral(": "), 1), desktopFolders);
        if (!folder.isEmpty() && !kDesktopFoldersAllowedInCore.contains(folder))
            offending.append(line);
    }
    EXPECT_TRUE(offending.isEmpty()) << offending.join(u'\n').toStdString();
}

TEST(IncludeDirection, NoWindowIncludesTheStartUp) {
    const QDir desktop(QStringLiteral(BREVORO_SOURCE_DIR "/desktop"));
    const QStringList desktopFolders = desktop.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(desktopFolders.contains(QStringLiteral("app")));
    QStringList offending;
    for (const QString& folder : desktopFolders) {
        if (folder == QStringLiteral("app"))
            continue;
        for (const QString& line : includesBelow(desktop.filePath(folder)))
            if (desktopFolderOf(line.section(QStringLiteral(": "), 1), desktopFolders) ==
                QStringLiteral("app"))
                offending.append(folder + u'/' + line);
    }
    EXPECT_TRUE(offending.isEmpty()) << offending.join(u'\n').toStdString();
}

TEST(IncludeDirection, BothSpellingsOfAWindowIncludeAreRecognised) {
    const QStringList folders{QStringLiteral("core"), QStringLiteral("details"), QStringLiteral("app")};
    EXPECT_EQ(desktopFolderOf(QStringLiteral("desktop/details/frmDetails.h"), folders), "details");
    EXPECT_EQ(desktopFolderOf(QStringLiteral("details/frmDetails.h"), folders), "details");
    EXPECT_EQ(desktopFolderOf(QStringLiteral("app/modMain.h"), folders), "app");
    EXPECT_EQ(desktopFolderOf(QStringLiteral("common/Error.h"), folders), QString());
    EXPECT_EQ(desktopFolderOf(QStringLiteral("details.h"), folders), QString());
}

} // namespace
