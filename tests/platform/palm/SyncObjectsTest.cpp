/*
 * Exercises the Palm side against real files in a temporary folder: users as subfolders, the
 * install queue, the PC identifier, stored preferences, record databases and the HotSync log.
 * PalmFolderTest supplies a fresh root and a user manager over it; SyncTest adds a sync context
 * for one user, which adapters take either as a constructor argument or from the current scope.
 * Failures are checked by error number, and results are often verified by reading the file back
 * from disk instead of asking the object that wrote it.
 */
#include "PalmTestSupport.h"

#include "platform/palm/AppPreferences.h"
#include "platform/palm/DbQuery.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/SystemAdapter.h"
#include "platform/palm/UserManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace brevoro::palm {
namespace {

using test::errorNumberOf;

// A failed ASSERT leaves only this helper, so the calling test runs on. The file is closed when f
// goes out of scope, so the bytes are on disk once this returns.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison with non-empty bytes also catches a
// missing file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PalmFolderTest : public ::testing::Test {
protected:
    // Declaration order matters: root is taken from dir and users from root, and the folder is
    // removed only after both are gone.
    QTemporaryDir dir;
    QString root = dir.path();
    UserManager users{root};
};

TEST_F(PalmFolderTest, UsersAreTheFoldersByNameWithStableIds) {
    users.addUser("Dr Smith");
    users.addUser("Alice");
    QDir(root).mkdir(".hidden");
    writeFile(root + "/pcid", "12\n");

    ASSERT_EQ(users.getUserCount(), 2);
    // Indexes follow the names, not the order of creation: Alice was added second but has index 0.
    EXPECT_EQ(users.getUserId(0), UserManager::userIdForName("Alice"));
    EXPECT_EQ(users.getUserId(1), UserManager::userIdForName("Dr Smith"));
    EXPECT_NE(users.getUserId(0), users.getUserId(1));
    EXPECT_EQ(errorNumberOf([&] { users.getUserId(2); }), errors::UserNotFound);
    EXPECT_EQ(errorNumberOf([&] { users.requireUser("Nobody"); }), errors::UserNotFound);

    const HotSyncUser smith = users.requireUser("Dr Smith");
    EXPECT_EQ(smith.deviceDir(), root + "/Dr Smith/device");
    EXPECT_TRUE(QDir(smith.deviceDir()).exists());
    EXPECT_TRUE(QDir(smith.installDir()).exists());
    EXPECT_EQ(smith.logPath(), root + "/Dr Smith/hotsync.log");

    // A user name becomes a folder name, so empty names, leading dots and path separators are
    // refused.
    for (const char* bad : {"", ".", "..", ".x", "a/b"})
        EXPECT_EQ(errorNumberOf([&] { users.addUser(bad); }), errors::InvalidArgument) << bad;
}

TEST_F(PalmFolderTest, PalmRootComesFromTheEnvironment) {
    // A null array means the variable was not set, and the test then leaves it unset. The checks
    // use EXPECT, so a failed one still reaches the restore at the end.
    const QByteArray saved = qgetenv("BREVORO_PALM_ROOT");
    qputenv("BREVORO_PALM_ROOT", root.toUtf8());
    EXPECT_EQ(palmRoot(), root);
    qunsetenv("BREVORO_PALM_ROOT");
    EXPECT_EQ(palmRoot(), QDir::homePath() + "/.local/share/brevoro/palm");
    if (!saved.isNull())
        qputenv("BREVORO_PALM_ROOT", saved);
}

TEST_F(PalmFolderTest, InstallQueueReceivesACopy) {
    const HotSyncUser user = users.addUser("Alice");
    // With the queue folder gone, addInstallFile has to create it again before it can copy.
    QDir(user.installDir()).removeRecursively();
    writeFile(root + "/Brevoro.prc", "app");

    EXPECT_EQ(users.addInstallFile(user, root + "/Brevoro.prc"), user.installDir() + "/Brevoro.prc");
    EXPECT_EQ(readFile(user.installDir() + "/Brevoro.prc"), QByteArray("app"));
    EXPECT_TRUE(QFile::exists(root + "/Brevoro.prc"));

    QString description;
    EXPECT_EQ(errorNumberOf([&] { users.addInstallFile(user, root + "/missing.prc"); }, &description),
              errors::ReadFailed);
    EXPECT_TRUE(description.contains("missing.prc"));
}

TEST_F(PalmFolderTest, PcIdentifierIsMadeOnceAndKept) {
    const qint32 first = pcIdentifier(root);
    EXPECT_EQ(pcIdentifier(root), first);
    EXPECT_EQ(readFile(root + "/pcid").trimmed(), QByteArray::number(first));
    // The number in the file wins over the one handed out before, and negative values are valid.
    writeFile(root + "/pcid", "-5\n");
    EXPECT_EQ(pcIdentifier(root), -5);
    // Unreadable content has to be an error that names the file, not a reason to make a new
    // identifier.
    writeFile(root + "/pcid", "garbage");
    QString description;
    EXPECT_EQ(errorNumberOf([&] { pcIdentifier(root); }, &description), errors::ReadFailed);
    EXPECT_TRUE(description.contains("pcid"));
}

TEST_F(PalmFolderTest, PreferenceBlocksAreResourcesOfTheSavedPreferencesDatabase) {
    const HotSyncUser user = users.addUser("Alice");
    AppPreferences prefs(user.deviceDir());
    EXPECT_EQ(errorNumberOf([&] { prefs.fetch("Zvek", 3); }), errors::PreferenceNotFound);
    const QByteArray block(31, '\x07');
    prefs.store("Zvek", 3, block);
    prefs.store("Zvek", 4, "other");
    prefs.store("Zvek", 3, block); // replaced, not added twice
    EXPECT_EQ(prefs.fetch("Zvek", 3), block);
    // The third argument is part of the lookup: the block just found by default is not found with
    // false.
    EXPECT_EQ(errorNumberOf([&] { prefs.fetch("Zvek", 3, false); }), errors::PreferenceNotFound);
    EXPECT_EQ(errorNumberOf([&] { prefs.fetch("Zvek", 5); }), errors::PreferenceNotFound);

    // Loaded straight from disk, past AppPreferences. The three stores left two resources, with
    // ids 3 and 4, each typed by its creator code.
    const PdbFile file = PdbFile::load(user.deviceDir() + "/Saved Preferences.prc");
    EXPECT_TRUE(file.isResourceDb());
    EXPECT_EQ(file.name, QStringLiteral("Saved Preferences"));
    ASSERT_EQ(file.resources.size(), 2);
    EXPECT_EQ(fourCCText(file.resources[0].type), QStringLiteral("Zvek"));
    EXPECT_EQ(file.resources[0].id, 3);
}

class SyncTest : public PalmFolderTest {
protected:
    // The base fixture is built first, so users and root are ready here. This creates the context
    // without making it current.
    SyncContext context{users.addUser("Dr Smith"), 6, root};
};

TEST_F(SyncTest, AdaptersNeedAHotSyncInProgress) {
    ASSERT_EQ(SyncContext::current(), nullptr);
    EXPECT_EQ(errorNumberOf([] { SystemAdapter(); }), errors::NoSyncInProgress);
    EXPECT_EQ(errorNumberOf([] { DbQuery(); }), errors::NoSyncInProgress);
    {
        // The context is current only while scope lives. The adapters are declared after it and so
        // are destroyed before it.
        SyncContext::Scope scope(context);
        SystemAdapter system;
        system.putLogText("hello", activity::Information, true, 0);
        DbQuery query;
        query.putLogText("db line", activity::DatabaseAccess, false, 0);
    }
    EXPECT_EQ(SyncContext::current(), nullptr);
    // The entries belong to the context, so they outlive both the adapters and the scope.
    ASSERT_EQ(context.log().entries().size(), 2);
    EXPECT_EQ(context.log().entries()[0].text, QStringLiteral("hello"));
    EXPECT_EQ(context.log().entries()[1].activity, 21);
    EXPECT_FALSE(context.log().entries()[1].timestamp);
}

TEST_F(SyncTest, SystemAdapterGivesUserPreferencesAndPcId) {
    SystemAdapter system(context);
    const UserInfo info = system.getUserInfoObject();
    EXPECT_EQ(info.hotSyncUserName(), QStringLiteral("Dr Smith"));
    EXPECT_EQ(info.syncActionCode(), 6);
    EXPECT_EQ(system.getCurrentUser().currentUserName(), QStringLiteral("Dr Smith"));

    // size is overwritten, not used as a limit: it goes in as 6, yet the whole 31-byte block comes
    // back and size becomes 31.
    qint32 size = 6;
    EXPECT_EQ(errorNumberOf([&] { system.fetchAppPrefBlock("Zvek", 3, true, size); }),
              errors::PreferenceNotFound);
    AppPreferences(context.user().deviceDir()).store("Zvek", 3, QByteArray(31, '\1'));
    EXPECT_EQ(system.fetchAppPrefBlock("Zvek", 3, true, size), QByteArray(31, '\1'));
    EXPECT_EQ(size, 31);
    EXPECT_EQ(system.pcIdentifier(), pcIdentifier(root));
}

TEST_F(SyncTest, DbQueryOpensAndMakesTheUsersDatabases) {
    DbQuery query(context);
    EXPECT_EQ(errorNumberOf([&] { query.openRecordDb("Patients"); }), errors::DatabaseNotFound);
    auto made = query.makeRecordDb("FavCPT_Codes_Zvek", RecordAdapterClass, "Zvek", "Data", 208, 0, 1, 0);
    EXPECT_EQ(made->filePath(), context.user().deviceDir() + "/FavCPT_Codes_Zvek.pdb");
    // Making a database under an existing name fails instead of replacing the one already there.
    EXPECT_EQ(errorNumberOf([&] { query.makeRecordDb("FavCPT_Codes_Zvek", RecordAdapterClass, "Zvek"); }),
              errors::DatabaseExists);
    EXPECT_EQ(query.openRecordDb("FavCPT_Codes_Zvek", RecordAdapterClass, 208)->countRecords(), 0);
    EXPECT_EQ(errorNumberOf([&] { query.openResourceDb("Brevoro"); }), errors::DatabaseNotFound);
}

TEST_F(SyncTest, TheConduitsAdaptersWriteWhenToldNotAfterEveryRecord) {
    DbQuery query(context);
    auto made = query.makeRecordDb("Charge", RecordAdapterClass, "Zvek");
    EXPECT_EQ(made->writePolicy(), WritePolicy::Deferred);
    // Leaves the reopened adapter as the only one, so the records found on disk later can only
    // come from it.
    made.reset();
    auto charges = query.openRecordDb("Charge");
    EXPECT_EQ(charges->writePolicy(), WritePolicy::Deferred);
    for (int i = 0; i < 3; ++i) {
        qint64 id = 0;
        charges->storeRecord(id, 0, recattr::Dirty, QByteArray("charge ") + QByteArray::number(i));
    }
    const QString path = charges->filePath();
    // The three stored records are still only in the adapter; the file has none until flush writes
    // them together.
    EXPECT_EQ(PdbFile::load(path).records.size(), 0);
    charges->flush();
    EXPECT_EQ(PdbFile::load(path).records.size(), 3);
}

TEST(HotSyncLog, AppendsEachSyncToTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("hotsync.log");
    HotSyncLog log;
    log.putLogText("OK brevoro_conduit", activity::Information, false);
    // CRLF line ends go in, and plain line feeds come out in the text and the file. This single
    // warning is enough to change the closing line of the log.
    log.putLogText("****\r\nModule: CSync\r\n****", activity::Warning, false);
    EXPECT_TRUE(log.hasWarnings());
    EXPECT_EQ(log.toText(), QStringLiteral("OK brevoro_conduit\n****\nModule: CSync\n****\n"));
    const QDateTime started(QDate(2005, 5, 14), QTime(9, 5));
    log.appendToFile(path, "Dr Smith", started);
    // Appending does not empty the log, so a second call writes the same block again and the file
    // holds it twice.
    log.appendToFile(path, "Dr Smith", started);
    const QByteArray once = "HotSync started 2005-05-14 09:05:00 for Dr Smith\nOK brevoro_conduit\n****\n"
                            "Module: CSync\n****\nHotSync completed with warnings\n\n";
    EXPECT_EQ(readFile(path), once + once);
    // Missing parent folders are not created; the write fails instead.
    EXPECT_EQ(errorNumberOf([&] { log.appendToFile(dir.filePath("no/dir/log"), "x", started); }),
              errors::WriteFailed);
}

} // namespace
} // namespace brevoro::palm
