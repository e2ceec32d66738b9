/*
 * Exercises the simulated handheld, first through HandheldDevice and then through the palmdb
 * program as a separate process. Changes made through the device are checked by reopening its
 * databases and preferences or by reading its text dump, so the tests see the stored state and not
 * only return values. The fixture gives each of its tests a fresh temporary device that already
 * has the application's databases. The program tests make their own folders and judge exit codes,
 * error output and permissions.
 */
#include "handheld/palmdb/HandheldDevice.h"
#include "platform/palm/AppPreferences.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brevoro::palm {
namespace {

// m_dir has to stay declared before m_device: members are built in that order, and the device's
// path comes from the directory. Destruction runs the other way round, so the folder outlives the
// device object.
class HandheldDeviceTest : public ::testing::Test {
protected:
    HandheldDeviceTest() : m_device(m_dir.filePath(QStringLiteral("device"))) {
        m_device.createApplicationDatabases();
    }

    // Loads the database file anew on each call, so a test sees the latest stored state. The id
    // must exist in the file, because the index is dereferenced without a check; a record marked
    // as deleted still counts as existing.
    PdbRecord record(const QString& database, qint64 id) const {
        const PdbFile file = PdbFile::load(databaseFilePath(m_device.deviceDir(), database));
        return file.records[*file.indexOfRecord(quint32(id))];
    }
    const RecordKind& patient() const { return *recordKind(QStringLiteral("patient")); }

    QTemporaryDir m_dir;
    HandheldDevice m_device;
};

// The fixture has already made the databases, so the second call at the end has nothing left to
// create and returns an empty list. The preference block is there at its full 31 bytes as well.
TEST_F(HandheldDeviceTest, TheApplicationsDatabasesAreMadeOnce) {
    for (const QString& name : applicationDatabaseNames()) {
        const auto adapter = RecordAdapter::open(m_device.deviceDir(), name);
        EXPECT_EQ(adapter->countRecords(), 0) << name.toStdString();
        EXPECT_EQ(fourCCText(adapter->file().creator), QStringLiteral("Zvek"));
        EXPECT_EQ(fourCCText(adapter->file().type), QStringLiteral("Data"));
    }
    EXPECT_EQ(AppPreferences(m_device.deviceDir()).fetch(QStringLiteral("Zvek"), 3).size(), 31);
    EXPECT_TRUE(m_device.createApplicationDatabases().isEmpty());
}

// Follows one record through adding, settling, changing and deleting. Its category must survive
// each step, and a change that names only FirstName must leave LastName in place.
TEST_F(HandheldDeviceTest, RecordsChangeAsTheHandheldApplicationChangesThem) {
    const qint64 id = m_device.addRecord(patient(), QString(), parseFieldValues({"LastName=Moss"}), 1);
    EXPECT_EQ(record(QStringLiteral("Patients"), id).attributes, recattr::Dirty);
    EXPECT_EQ(record(QStringLiteral("Patients"), id).category, 1);

    // A HotSync settles the record; the next change marks it again.
    RecordAdapter::open(m_device.deviceDir(), QStringLiteral("Patients"))->settleChanges();
    EXPECT_EQ(record(QStringLiteral("Patients"), id).attributes, 0);
    m_device.changeRecord(patient(), QString(), id, parseFieldValues({"FirstName=Ada"}));
    EXPECT_EQ(record(QStringLiteral("Patients"), id).attributes, recattr::Dirty);
    EXPECT_EQ(record(QStringLiteral("Patients"), id).category, 1);
    const QString dump = m_device.dump(QStringLiteral("Patients"));
    EXPECT_TRUE(dump.contains(QStringLiteral("LastName=Moss\n  FirstName=Ada"))) << dump.toStdString();

    m_device.deleteRecord(QStringLiteral("Patients"), id);
    // Deleting only marks the record: it stays in the file, can still be found by its id and
    // appears in the dump with both attributes.
    EXPECT_EQ(record(QStringLiteral("Patients"), id).attributes, recattr::Delete | recattr::Dirty);
    EXPECT_TRUE(m_device.dump(QStringLiteral("Patients"))
                    .contains(QStringLiteral("#0 id=%1 category=1 attributes=delete,dirty").arg(id)));
}

TEST_F(HandheldDeviceTest, MistakesAreNamedNotGuessed) {
    struct Case {
        std::function<void()> action;
        qint32 number;
    };
    // No record has been added, so id 77 is unknown. Palm categories run from 0 to 15, which makes
    // 16 the first one refused.
    const Case cases[] = {
        {[&] { m_device.changeRecord(patient(), QString(), 77, {}); }, errors::RecordNotFound},
        {[&] { m_device.deleteRecord(QStringLiteral("Patients"), 77); }, errors::RecordNotFound},
        {[&] { m_device.addRecord(patient(), QString(), {}, 16); }, errors::InvalidArgument},
        {[&] { m_device.dump(QStringLiteral("Nowhere")); }, errors::DatabaseNotFound},
        {[&] { m_device.createDatabase(QStringLiteral("Patients")); }, errors::DatabaseExists},
    };
    // ADD_FAILURE does not end the test, so one action that wrongly succeeds does not hide the
    // results of the others.
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << "no error, expected " << c.number;
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
        }
    }
}

// No record kind belongs to a database called Notes, so dump has no field names to use and prints
// the raw bytes separated by spaces. The adapter is still open at that point, so the stored record
// must be visible to dump before it is closed.
TEST_F(HandheldDeviceTest, ADatabaseOfNoKnownKindIsShownInHexadecimal) {
    m_device.createDatabase(QStringLiteral("Notes"), QStringLiteral("Zvek"), QStringLiteral("Data"));
    auto adapter = RecordAdapter::open(m_device.deviceDir(), QStringLiteral("Notes"));
    qint64 id = 0;
    adapter->storeRecord(id, 0, 0, QByteArray::fromHex("cafe"));
    EXPECT_TRUE(m_device.dump(QStringLiteral("Notes")).contains(QStringLiteral("bytes=ca fe")));
}

TEST_F(HandheldDeviceTest, ThePreferenceBlockKeepsItsPasswordToItself) {
    m_device.setPreferences(
        parseFieldValues({"EMSortField=1", "userPassword=hush", "NumPatientsChecked=300"}));
    // Names a single field; the checks below show that the values from the first call are kept.
    m_device.setPreferences(parseFieldValues({"UseBarcodeScanner=1"}));
    const QByteArray block = AppPreferences(m_device.deviceDir()).fetch(QStringLiteral("Zvek"), 3);
    ASSERT_EQ(block.size(), 31);
    EXPECT_EQ(quint8(block[26]), 1);
    EXPECT_EQ(quint8(block[23]), 1);
    // 300 is 0x012C, stored high byte first at offsets 28 and 29.
    EXPECT_EQ(block.mid(28, 2), QByteArray::fromHex("012c"));
    const QString dump = m_device.dumpPreferences();
    EXPECT_TRUE(dump.contains(QStringLiteral("EMSortField=1"))) << dump.toStdString();
    // The dump tells that a password exists without showing its text.
    EXPECT_TRUE(dump.contains(QStringLiteral("userPassword=(set)")));
    EXPECT_FALSE(dump.contains(QStringLiteral("hush")));
    // The password has eleven characters, one more than its area can hold together with a zero
    // byte, and must be refused, not shortened.
    EXPECT_THROW(m_device.setPreferences(parseFieldValues({"userPassword=elevenchars"})), BrevoroError);
}

// The folders in the path do not exist beforehand, so writing the file has to create them. The
// text 2.1 is kept whole in the tver resource, while the version number in the header holds just
// the 2.
TEST(ApplicationFile, CarriesItsVersionInTver) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palm/Specialties/All/Brevoro.prc"));
    writeApplicationFile(path, QStringLiteral("2.1"));
    const PdbFile file = PdbFile::load(path);
    EXPECT_TRUE(file.isResourceDb());
    EXPECT_EQ(file.name, QStringLiteral("Brevoro"));
    EXPECT_EQ(fourCCText(file.creator), QStringLiteral("Zvek"));
    EXPECT_EQ(fourCCText(file.type), QStringLiteral("appl"));
    EXPECT_EQ(file.version, 2);
    const auto index = file.indexOfResource(fourCC(QStringLiteral("tver")), 1000);
    ASSERT_TRUE(index);
    // The length 4 takes in the zero byte that ends the text.
    EXPECT_EQ(file.resources[*index].data, QByteArray("2.1", 4));
}

// Runs init and then an add with an unknown field. The program must exit with 1, name the field on
// standard error and leave the patient database empty.
TEST(PalmDbProgram, ReportsMistakesWithoutTouchingTheHandheld) {
    QTemporaryDir dir;
    QProcess palmdb;
    const QString device = dir.filePath(QStringLiteral("device"));
    palmdb.start(QStringLiteral(PALMDB_PROGRAM),
                 {QStringLiteral("--device"), device, QStringLiteral("init")});
    ASSERT_TRUE(palmdb.waitForFinished(30000));
    ASSERT_EQ(palmdb.exitCode(), 0);
    palmdb.start(QStringLiteral(PALMDB_PROGRAM), {QStringLiteral("--device"), device, QStringLiteral("add"),
                                                  QStringLiteral("patient"), QStringLiteral("Shoe=9")});
    ASSERT_TRUE(palmdb.waitForFinished(30000));
    EXPECT_EQ(palmdb.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(palmdb.readAllStandardError()).contains(QStringLiteral("Shoe")));
    EXPECT_EQ(RecordAdapter::open(device, QStringLiteral("Patients"))->countRecords(), 0);
}

// A practice adds a HotSync user with `palmdb --user NAME init`: the user's folders hold patients, and are
// the owner's alone whatever the umask the command ran under.
TEST(PalmDbProgram, InitMakesANewHotSyncUserWhoseFoldersAreTheOwnersAlone) {
    // A plain 0777 would become 0755 under 0022 and stay 0777 under 0000, so the folders need an
    // explicit mode. Under 0277 even a requested 0700 shrinks to 0500, which the owner could not
    // write to, so passing a mode at creation is not enough either.
    for (const mode_t mask : {mode_t(0022), mode_t(0000), mode_t(0277)}) {
        SCOPED_TRACE(QString::number(mask, 8).toStdString());
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("palm"));
        QProcess palmdb;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BREVORO_PALM_ROOT"), root);
        palmdb.setProcessEnvironment(env);
        // The umask belongs to the whole process and is inherited by the child on start. It is put
        // back right after the start, before an assertion can leave the test, so that later tests
        // do not run under it.
        const mode_t before = ::umask(mask);
        palmdb.start(QStringLiteral(PALMDB_PROGRAM), {QStringLiteral("--user"), QStringLiteral("Dr Second"),
                                                      QStringLiteral("init")});
        ::umask(before);
        ASSERT_TRUE(palmdb.waitForFinished(30000));
        ASSERT_EQ(palmdb.exitCode(), 0) << palmdb.readAllStandardError().toStdString();
        // The empty entry stands for the root folder itself, which init has to create too.
        for (const char* folder : {"", "/Dr Second", "/Dr Second/device", "/Dr Second/install"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(root + QLatin1String(folder)).constData(), &st), 0) << folder;
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
        }
        EXPECT_EQ(RecordAdapter::open(root + QStringLiteral("/Dr Second/device"), QStringLiteral("Patients"))
                      ->countRecords(),
                  0);
    }
}

} // namespace
} // namespace brevoro::palm
