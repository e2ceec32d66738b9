/*
 * Checks the install tool without its window: how command line text becomes a mode, how the
 * installation folder and its specialties are found, and what runInstall queues, reports and
 * answers about ending the program. A test that installs builds an InstallFixture, fills an
 * InstallRequest with the fixture's folders, calls runInstall and compares both the outcome and
 * the files now in the user's queue. The larger suites are tables of cases, and the lambda closing
 * each table turns a row's name into the test's name. The fixture must outlive the request's use,
 * as its folders vanish with it.
 */
#include "InstallFixture_support.h"

#include "install_tool/InstallFolder.h"
#include "install_tool/InstallMode.h"
#include "install_tool/InstallRequest.h"
#include "platform/palm/UserManager.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>

using namespace brevoro;
using namespace brevoro::deploy;

namespace {

struct ModeCase {
    const char* name;
    const char* arguments;
    // Empty when the number lies outside -32768 to 32767. Text that is no number gives 0 instead,
    // so "app" is 0 while "32768" is nullopt.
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

// Row names become part of the test names, so GoogleTest needs them unique and made of letters,
// digits or underscores. Halves go to the even neighbour: 2.5 and 1.5 both give 2 and 0.5 gives 0,
// while 0.6 gives 1. "1 2" gives 0 because the text has to be one number from end to end. The two
// rows without a mode lie one step beyond the largest and smallest values that fit.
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

// The expected order is by character code, which puts "all" after the capitals. Only the exact
// spelling "All" is left out as the application folder, so the test needs a file system that tells
// letter case apart. Folders one level deeper, such as Pulmonology/Extra, are not specialties. An
// empty path and a missing folder both give an empty list.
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
        // The inner scope destroys this fixture, and so restores the registry path, before the
        // next fixture saves and replaces it.
        test::InstallFixture fixture;
        EXPECT_EQ(installFolderFromRegistry(), fixture.installFolder());
    }
    {
        // This registry file holds the second key alone, so a lookup that stopped at the first key
        // would find no folder.
        test::InstallFixture fixture(QStringLiteral("Veslano"));
        EXPECT_EQ(installFolderFromRegistry(), fixture.installFolder());
    }
}

struct InstallCase {
    const char* name;
    qint16 mode;
    // An empty user or specialty stands for a choice that was not made.
    const char* user;
    const char* specialty;
    QStringList queued; // in Dr Ada's install queue afterwards
    const char* message;
    // True in the rows that queue files, false in the rows that queue nothing.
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
    // No row asks for Dr Bo, so a file in his queue would mean that the install went to the wrong
    // user.
    EXPECT_TRUE(fixture.queued(QStringLiteral("Dr Bo")).isEmpty());
}

// What the application folder adds to a successful install: its two direct files, without
// Nested/Deep.pdb.
const QStringList kAllFiles = {QStringLiteral("Brevoro.prc"), QStringLiteral("Help.pdb")};

// Expected files are in name order, as queued() returns them, so Cardio.pdb falls between the
// application's two files. Mode 0 needs a user and a specialty and queues the files of both
// folders; modes 1 and 2 need a user alone and queue just the application's. User and specialty
// names must match in letter case: "dr ada" is unknown, and "All" is refused although "all" is a
// specialty. A path such as "../../palm" gets the same answer as an unknown specialty.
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
    // The values are mode, user, specialty, installation folder and Palm folder, in that order.
    // Mode 1 does not ask for a specialty, so that one may stay empty.
    InstallRequest request{1, QStringLiteral("Dr Ada"), {}, fixture.installFolder(), fixture.palmRoot()};

    const InstallOutcome outcome = runInstall(request);

    EXPECT_FALSE(outcome.endProgram);
    // The start, the file name and the end are compared one by one, which leaves the text between
    // them open.
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("The file ")));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Help.pdb could not be queued for Dr Ada.")));
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("Queued before the failure: Brevoro.prc.")));
    // Brevoro.prc is copied before Help.pdb, so one copy had succeeded when the install failed,
    // and the outcome has to report it.
    EXPECT_EQ(outcome.queuedFiles.size(), 1);
}

// A folder Install cannot read, or a queue it cannot make, is named; nothing is queued and the window
// stays for another try. The folders are put out of reach by a stand-in reader, since a user who may read
// everything (as the tests run in CI) reads a folder whatever its permissions.
struct RefusalCase {
    const char* name;
    qint16 mode;
    const char* unreadable; // below Palm/Specialties; empty: every folder can be read
    bool queueIsAFile;      // Dr Ada's install queue is a plain file
    const char* message;    // with {install} for the installation folder, {palm} for the Palm folder
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(InstallRefused, NamesTheFolderAndQueuesNothing) {
    const RefusalCase& c = GetParam();
    test::InstallFixture fixture;
    const QString specialties = fixture.installFolder() + QStringLiteral("/Palm/Specialties/");
    const QString queue = fixture.palmRoot() + QStringLiteral("/Dr Ada/install");
    if (c.queueIsAFile) {
        // A plain file cannot be written where a folder stands, so a queue folder that is already
        // there has to go first.
        QDir(queue).removeRecursively();
        // writeFile takes a path relative to the fixture's temporary folder, so this is the same
        // place as queue.
        fixture.writeFile(QStringLiteral("palm/Dr Ada/install"));
    }
    InstallRequest request{c.mode, QStringLiteral("Dr Ada"), QStringLiteral("Cardiology"),
                           fixture.installFolder(), fixture.palmRoot()};
    // With an empty c.unreadable this is the Specialties folder itself, which is why the reader
    // below tests for the empty text before it compares.
    const QString unreadable = specialties + QString::fromLatin1(c.unreadable);
    // Refuses one folder and passes the others on to the real reader. The match is on the path's
    // text, so it takes hold only when runInstall asks for the folder in exactly this spelling.
    // The lambda refers to locals of this test, which all outlive the runInstall call.
    request.readFolder = [&](const QString& folder) {
        if (*c.unreadable && folder == unreadable)
            return FolderFiles{{}, QStringLiteral("Permission denied")};
        return readFilesIn(folder);
    };

    const InstallOutcome outcome = runInstall(request);

    // The temporary folder's name differs from run to run, so the table holds placeholders that
    // are filled in here.
    const QString expected = QString::fromUtf8(c.message)
                                 .replace(QStringLiteral("{install}"), fixture.installFolder())
                                 .replace(QStringLiteral("{palm}"), fixture.palmRoot());
    // Compared as std::string so that GoogleTest prints a failed comparison as readable text.
    EXPECT_EQ(outcome.message.toStdString(), expected.toStdString());
    EXPECT_FALSE(outcome.endProgram);
    EXPECT_TRUE(outcome.queuedFiles.isEmpty());
    // In the other case a plain file stands where the queue would be, so there is no folder to
    // list and queuedFiles alone has to show that nothing was queued.
    if (!c.queueIsAFile) {
        EXPECT_TRUE(fixture.queued(QStringLiteral("Dr Ada")).isEmpty());
    }
}

// In mode 0 both folders have to be readable: a failure in either one keeps back the files of the
// other as well. In mode 1 the application folder is the one that counts. The last row leaves all
// folders readable, so that the queue is what fails.
INSTANTIATE_TEST_SUITE_P(
    Folders, InstallRefused,
    testing::Values(
        RefusalCase{
            "TheSpecialtyFolderCannotBeRead", 0, "Cardiology", false,
            "The folder {install}/Palm/Specialties/Cardiology cannot be read (Permission denied). Nothing "
            "was queued."},
        RefusalCase{
            "TheApplicationFolderCannotBeRead", 0, "All", false,
            "The folder {install}/Palm/Specialties/All cannot be read (Permission denied). Nothing was "
            "queued."},
        RefusalCase{
            "TheApplicationFolderCannotBeReadAppAlone", 1, "All", false,
            "The folder {install}/Palm/Specialties/All cannot be read (Permission denied). Nothing was "
            "queued."},
        RefusalCase{"TheQueueIsAPlainFile", 0, "", true,
                    "The install queue of Dr Ada cannot be made: the folder {palm}/Dr Ada/install cannot be "
                    "created. Nothing was queued."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The file system's reader tells a folder it cannot read from an empty one; a folder below a plain file
// cannot be read by anyone.
TEST(FolderReader, ReadsTheFilesOfAFolderAndSaysWhyItCannot) {
    test::InstallFixture fixture;
    const QString all = fixture.installFolder() + QStringLiteral("/Palm/Specialties/All");
    const FolderFiles read = readFilesIn(all);
    EXPECT_EQ(read.failure, QString());
    // The reader gives full paths in name order and neither lists nor enters the sub-folder
    // Nested.
    EXPECT_EQ(read.files,
              (QStringList{all + QStringLiteral("/Brevoro.prc"), all + QStringLiteral("/Help.pdb")}));

    const FolderFiles underAFile = readFilesIn(all + QStringLiteral("/Help.pdb/Folder"));
    EXPECT_TRUE(underAFile.files.isEmpty());
    EXPECT_FALSE(underAFile.failure.isEmpty());
    const FolderFiles missing = readFilesIn(all + QStringLiteral("/Missing"));
    EXPECT_FALSE(missing.failure.isEmpty());

    QDir().mkpath(all + QStringLiteral("/../Empty"));
    const FolderFiles empty = readFilesIn(all + QStringLiteral("/../Empty"));
    // An empty folder and an unreadable one both give no files, so a caller has to look at failure
    // to tell them apart.
    EXPECT_EQ(empty.failure, QString());
    EXPECT_TRUE(empty.files.isEmpty());
}

// Two HotSync users whose names give one id are both listed and each can be chosen.
TEST(InstallUser, IsChosenByNameWhenTwoNamesGiveOneId) {
    test::InstallFixture fixture;
    const palm::UserManager users(fixture.palmRoot());
    const QStringList names = {QStringLiteral("Dr 228598"), QStringLiteral("Dr 800716")};
    // The rest proves something only while these two names share an id, so the test stops here if
    // they no longer do.
    ASSERT_EQ(palm::UserManager::userIdForName(names[0]), palm::UserManager::userIdForName(names[1]));
    for (const QString& name : names)
        users.addUser(name);
    // Digits sort before letters, which puts the two new names ahead of "Dr Ada".
    EXPECT_EQ(hotSyncUserNames(fixture.palmRoot()), (QStringList{names[0], names[1], "Dr Ada", "Dr Bo"}));

    for (const QString& name : names) {
        InstallRequest request{1, name, {}, fixture.installFolder(), fixture.palmRoot()};
        const InstallOutcome outcome = runInstall(request);
        EXPECT_TRUE(outcome.endProgram) << outcome.message.toStdString();
        // Both queues end up with the full set, so the shared id did not send one user's files to
        // the other.
        EXPECT_EQ(fixture.queued(name), kAllFiles) << name.toStdString();
    }
}

TEST(InstallFailure, WithoutAnInstallationFolderNothingIsQueued) {
    test::InstallFixture fixture;
    // User and specialty are both valid here, which leaves the empty installation folder as the
    // one reason to refuse.
    InstallRequest request{0, QStringLiteral("Dr Ada"), QStringLiteral("Cardiology"), QString(),
                           fixture.palmRoot()};
    const InstallOutcome outcome = runInstall(request);
    EXPECT_FALSE(outcome.endProgram);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("The folder of the handheld files was not found")));
    EXPECT_TRUE(fixture.queued(QStringLiteral("Dr Ada")).isEmpty());
}

} // namespace
