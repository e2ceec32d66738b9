#include "InstallFixture_support.h"

#include "install_tool/InstallFolder.h"
#include "install_tool/InstallMode.h"
#include "install_tool/InstallRequest.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>

using namespace brevoro;
using namespace brevoro::deploy;

namespace {

struct ModeCase {
    const char* name;
    const char* arguments;
    std::optional<qint16> mode;
};

// ctest shows a case by its name, not by its bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallModeFromArguments : public testing::TestWithParam<ModeCase> {};

TEST_P(InstallModeFromArguments, ReadsTheWholeTextAsOneNumber) {
    EXPECT_EQ(installModeFromArguments(QString::fromLatin1(GetParam().arguments)), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, InstallModeFromArguments,
    testing::Values(ModeCase{"Empty", "", 0}, ModeCase{"Spaces", "   ", 0}, ModeCase{"Zero", "0", 0},
                    ModeCase{"One", "1", 1}, ModeCase{"OneWithSpaces", "  1 ", 1}, ModeCase{"Two", "2", 2},
                    ModeCase{"Negative", "-1", -1}, ModeCase{"Word", "app", 0},
                    ModeCase{"TwoNumbers", "1 2", 0}, ModeCase{"HalfRoundsToEvenDown", "2.5", 2},
                    ModeCase{"HalfRoundsToEvenUp", "1.5", 2}, ModeCase{"HalfOfZero", "0.5", 0},
                    ModeCase{"FractionRoundsUp", "0.6", 1}, ModeCase{"Exponent", "1e2", 100},
                    ModeCase{"Largest", "32767", 32767}, ModeCase{"Smallest", "-32768", -32768},
                    ModeCase{"TooLarge", "32768", std::nullopt}, ModeCase{"TooSmall", "-32769", std::nullopt},
                    ModeCase{"NotANumber", "nan", 0}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(SpecialtyFolders, ListEveryFolderButTheApplicationsWithItsLetterCase) {
    test::InstallFixture fixture;
    EXPECT_EQ(
        SpecialtyFolders(fixture.installFolder()).specialtyNames(),
        (QStringList{QStringLiteral("Cardiology"), QStringLiteral("Pulmonology"), QStringLiteral("all")}));
    EXPECT_TRUE(SpecialtyFolders(QString()).specialtyNames().isEmpty());
    EXPECT_TRUE(
        SpecialtyFolders(fixture.installFolder() + QStringLiteral("/missing")).specialtyNames().isEmpty());
}

TEST(InstallFolder, ComesFromTheRegistryOrItsOlderKey) {
    {
        test::InstallFixture fixture;
        EXPECT_EQ(installFolderFromRegistry(), fixture.installFolder());
    }
    {
        test::InstallFixture fixture(QStringLiteral("Veslano"));
        EXPECT_EQ(installFolderFromRegistry(), fixture.installFolder());
    }
}

struct InstallCase {
    const char* name;
    qint16 mode;
    const char* user;
    const char* specialty;
    QStringList queued; // in Dr Ada's install queue afterwards
    const char* message;
    bool ends;
};

void PrintTo(const InstallCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kAppDone = "The Palm app will be installed to the PalmOS device with user name of Dr Ada.";

class Install : public testing::TestWithParam<InstallCase> {};

TEST_P(Install, QueuesTheChosenFoldersFilesAndSaysSo) {
    const InstallCase& c = GetParam();
    test::InstallFixture fixture;
    InstallRequest request;
    request.mode = c.mode;
    request.userName = QString::fromUtf8(c.user);
    request.specialty = QString::fromUtf8(c.specialty);
    request.installFolder = fixture.installFolder();
    request.palmRoot = fixture.palmRoot();

    const InstallOutcome outcome = runInstall(request);

    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
    EXPECT_EQ(outcome.endProgram, c.ends);
    EXPECT_EQ(fixture.queued(QStringLiteral("Dr Ada")), c.queued);
    EXPECT_TRUE(fixture.queued(QStringLiteral("Dr Bo")).isEmpty());
}

const QStringList kAllFiles = {QStringLiteral("Brevoro.prc"), QStringLiteral("Help.pdb")};

INSTANTIATE_TEST_SUITE_P(
    Choices, Install,
    testing::Values(
        InstallCase{
            "AppAndSpecialty", 0, "Dr Ada", "Cardiology",
            QStringList{"Brevoro.prc", "Cardio.pdb", "Help.pdb"},
            "The specialty Cardiology will be installed to the PalmOS device with user name of Dr Ada.",
            true},
        InstallCase{
            "DeeperFoldersAreLeftOut", 0, "Dr Ada", "Pulmonology", kAllFiles + QStringList{"Pulmo.pdb"},
            "The specialty Pulmonology will be installed to the PalmOS device with user name of Dr Ada.",
            true},
        InstallCase{"LowerCaseAllIsASpecialty", 0, "Dr Ada", "all",
                    QStringList{"Brevoro.prc", "Help.pdb", "lower.pdb"},
                    "The specialty all will be installed to the PalmOS device with user name of Dr Ada.",
                    true},
        InstallCase{"AppAlone", 1, "Dr Ada", "", kAllFiles, kAppDone, true},
        InstallCase{"OtherModeIgnoresTheSpecialty", 2, "Dr Ada", "Cardiology", kAllFiles, kAppDone, true},
        InstallCase{"NoUser", 0, "", "Cardiology", {}, "Palm user name was not selected.", false},
        InstallCase{"NoUserAppAlone", 1, "", "", {}, "Palm user name was not selected.", false},
        InstallCase{"NoSpecialty", 0, "Dr Ada", "", {}, "Palm specialty was not selected.", false},
        InstallCase{"UserNameInOtherLetterCase",
                    0,
                    "dr ada",
                    "Cardiology",
                    {},
                    "No HotSync user is named \"dr ada\" on this computer. Nothing was queued.",
                    false},
        InstallCase{"SpecialtyWithoutAFolder",
                    0,
                    "Dr Ada",
                    "Dermatology",
                    {},
                    "There is no specialty named \"Dermatology\". Nothing was queued.",
                    false},
        InstallCase{"SpecialtyNamingAPathOutside",
                    0,
                    "Dr Ada",
                    "../../palm",
                    {},
                    "There is no specialty named \"../../palm\". Nothing was queued.",
                    false},
        InstallCase{"TheApplicationFolderIsNoSpecialty",
                    0,
                    "Dr Ada",
                    "All",
                    {},
                    "There is no specialty named \"All\". Nothing was queued.",
                    false}),
    [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST(InstallFailure, SaysWhichFilesWereQueuedBeforeIt) {
    test::InstallFixture fixture;
    // A folder where the second file's copy must go makes that copy fail.
    QDir().mkpath(fixture.palmRoot() + QStringLiteral("/Dr Ada/install/Help.pdb"));
    InstallRequest request{1, QStringLiteral("Dr Ada"), {}, fixture.installFolder(), fixture.palmRoot()};

    const InstallOutcome outcome = runInstall(request);

    EXPECT_FALSE(outcome.endProgram);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("The file ")));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Help.pdb could not be queued for Dr Ada.")));
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("Queued before the failure: Brevoro.prc.")));
    EXPECT_EQ(outcome.queuedFiles.size(), 1);
}

TEST(InstallFailure, WithoutAnInstallationFolderNothingIsQueued) {
    test::InstallFixture fixture;
    InstallRequest request{0, QStringLiteral("Dr Ada"), QStringLiteral("Cardiology"), QString(),
                           fixture.palmRoot()};
    const InstallOutcome outcome = runInstall(request);
    EXPECT_FALSE(outcome.endProgram);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("The folder of the handheld files was not found")));
    EXPECT_TRUE(fixture.queued(QStringLiteral("Dr Ada")).isEmpty());
}

} // namespace
