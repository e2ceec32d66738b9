// The about box's version texts.
#include "desktop/core/AboutVersions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace brevoro::about {
namespace {

TEST(AboutVersions, ProgramVersionNumbersDropLeadingZeros) {
    const ProgramVersion version = ProgramVersion::parse(QStringLiteral("5.00.0005"));
    EXPECT_EQ(versionNumbers(version), QStringLiteral("5.0.5"));
    EXPECT_EQ(loadTexts(true, version, {}).lblVersion, QStringLiteral("Version 5.0.5"));
    EXPECT_EQ(versionNumbers(ProgramVersion::parse(QString())), QStringLiteral("0.0.0"));
}

TEST(AboutVersions, HandheldVersionIsScannedFromTheFileNames) {
    struct Case {
        QStringList names;
        QString version;
    };
    const Case cases[] = {
        {{"App_6.02.prc"}, "6.02."}, // the dot before the extension belongs to the text
        {{"App6x.prc"}, "6"},
        {{"Brevoro.prc"}, ""},                       // no "6": nothing
        {{"App_6.1.prc", "Lib6.0.prc"}, "6.1.6.0."}, // one text for all files
        {{"v16.prc"}, "6."},                         // from the first "6", wherever it stands
        {{"App_5.6.7.prc"}, "6.7."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handheldVersionFromNames(c.names), c.version) << c.names.join(",").toStdString();
}

Installation fakeInstallation(const QString& installDir, const QStringList& files,
                              QStringList* reads = nullptr) {
    Installation i;
    i.installDir = [=] {
        if (reads)
            *reads << QStringLiteral("installDir");
        return installDir;
    };
    i.conduitVersion = [=](const QString& path) {
        if (reads)
            *reads << QStringLiteral("conduit ") + path;
        return QStringLiteral("1.0.0");
    };
    i.fileNames = [=](const QString&) { return files; };
    return i;
}

TEST(AboutVersions, PalmPlatformReadsEveryLineFromTheInstallation) {
    const Texts texts = loadTexts(
        false, {5, 0, 5}, fakeInstallation("/opt/brevoro", {"ReadMe.txt", "Brevoro_6.10.prc", "Data6.pdb"}));
    EXPECT_EQ(texts.pcApp, QStringLiteral("5.0.5"));
    EXPECT_EQ(texts.conduit, QStringLiteral("1.0.0"));
    EXPECT_EQ(texts.palmApp, QStringLiteral("6.10.")); // only Palm applications count
    EXPECT_TRUE(texts.palmLineVisible);
}

TEST(AboutVersions, UnreadableInstallationKeepsTheDesignTexts) {
    const Texts texts = loadTexts(false, {5, 0, 5}, fakeInstallation(QString(), {"App_6.prc"}));
    EXPECT_EQ(texts.lblVersion, QStringLiteral("Version 5.0.5"));
    EXPECT_FALSE(texts.pcApp);
    EXPECT_FALSE(texts.conduit);
    EXPECT_FALSE(texts.palmApp);
}

TEST(AboutVersions, NoHandheldVersionKeepsItsDesignText) {
    const Texts texts = loadTexts(false, {1, 0, 0}, fakeInstallation("/opt/brevoro", {"Brevoro.prc"}));
    EXPECT_FALSE(texts.palmApp);
    EXPECT_EQ(texts.conduit, QStringLiteral("1.0.0"));
}

TEST(AboutVersions, PocketPcShowsAFixedConduitTextAndReadsNothing) {
    QStringList reads;
    const Texts texts = loadTexts(true, {5, 0, 5}, fakeInstallation("/opt/brevoro", {"App_6.prc"}, &reads));
    EXPECT_TRUE(reads.isEmpty());
    EXPECT_EQ(texts.conduit, QStringLiteral("QRVNS"));
    EXPECT_EQ(texts.pcApp, QStringLiteral("5.0.5"));
    EXPECT_FALSE(texts.palmLineVisible);
}

TEST(AboutVersions, InstalledFilesAreFoundBelowTheInstallationFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Palm/Specialties/All")));
    for (const char* name : {"Brevoro_6.2.prc", "notes.txt"}) {
        QFile f(QDir(handheldFolderPath(dir.path())).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Installation installation = installedFiles();
    installation.installDir = [&] { return dir.path(); };
    const Texts texts = loadTexts(false, {1, 0, 0}, installation);
    EXPECT_EQ(texts.palmApp, QStringLiteral("6.2."));
    EXPECT_EQ(texts.conduit, QString()); // no conduit file: an empty version
}

TEST(AboutVersions, ConduitVersionComesFromTheLibraryItself) {
    EXPECT_EQ(conduitLibraryVersion(QStringLiteral("/nonexistent/libbrevoro_conduit.so")), QString());
    QTemporaryDir dir;
    const QString notALibrary = QDir(dir.path()).filePath(QStringLiteral("libbrevoro_conduit.so"));
    QFile f(notALibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    f.close();
    EXPECT_EQ(conduitLibraryVersion(notALibrary), QString());

    const QString built = QStringLiteral(BREVORO_BINARY_DIR "/conduit/libbrevoro_conduit.so");
    if (!QFile::exists(built))
        GTEST_SKIP() << "the conduit library is not built";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(conduitLibraryVersion(built))
                    .hasMatch())
        << conduitLibraryVersion(built).toStdString();
}

} // namespace
} // namespace brevoro::about
