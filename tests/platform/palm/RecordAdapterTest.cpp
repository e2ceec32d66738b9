/*
 * Exercises RecordAdapter on real files in a temporary folder, comparing what an adapter reports
 * with what the file holds. Most tests fill a database through makeDb, change it through one or
 * more adapters, and then look at both sides, the file being loaded separately by onDisk. Adapters
 * open on the same database share one state in memory. With the default policy each change is
 * written at once; with WritePolicy::Deferred it stays pending until a flush, a settle or a write
 * through another adapter, and is lost when the adapters close before that.
 */
#include "PalmTestSupport.h"

#include "platform/palm/RecordAdapter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace brevoro::palm {
namespace {

using test::errorNumberOf;

// The order of the members matters: device is initialized from dir. The device folder does not
// exist when a test starts, so creating the first database has to make it.
class RecordAdapterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString device = dir.filePath("device");

    // A database of `count` records "r0", "r1", ... with ids 1..count.
    std::unique_ptr<RecordAdapter> makeDb(int count, const QString& name = QStringLiteral("Patients")) {
        auto db = RecordAdapter::create(device, name, "Zvek");
        for (int i = 0; i < count; ++i) {
            // Reset in each round, because storeRecord puts the new id into this variable. Passing
            // that id in again would replace the record just added instead of adding another.
            qint64 id = 0;
            db->storeRecord(id, 0, 0, QByteArray("r") + QByteArray::number(i));
        }
        // Several tests drop the returned adapter at once and use just the file. That works
        // because the default policy has written each record by then.
        return db;
    }
    // What the file on disk holds now.
    PdbFile onDisk(const QString& name = QStringLiteral("Patients")) {
        // Loads the file itself rather than asking an adapter, so changes still pending in the
        // shared state do not show up here.
        return PdbFile::load(databaseFilePath(device, name));
    }
};

TEST_F(RecordAdapterTest, AMissingDatabaseIsError0x80042010) {
    QString description;
    const qint32 number = errorNumberOf([&] { RecordAdapter::open(device, "Visits"); }, &description);
    EXPECT_EQ(number, errors::DatabaseNotFound);
    // The same number as in the test's name, read as a signed 32-bit value: 0x80042010 is
    // 2147754000, and minus 2^32 that is -2147213296.
    EXPECT_EQ(number, -2147213296);
    EXPECT_TRUE(description.contains("Visits"));
}

TEST_F(RecordAdapterTest, CreateMakesAnEmptyDatabaseOnce) {
    auto db = RecordAdapter::create(device, "EMIcd9_Zvek", "Zvek", "Data");
    EXPECT_EQ(db->countRecords(), 0);
    const PdbFile file = onDisk("EMIcd9_Zvek");
    EXPECT_EQ(file.name, QStringLiteral("EMIcd9_Zvek"));
    EXPECT_EQ(fourCCText(file.creator), QStringLiteral("Zvek"));
    EXPECT_EQ(fourCCText(file.type), QStringLiteral("Data"));
    EXPECT_EQ(file.version, 1);
    // The second create must fail without touching the first database, which is still open and can
    // be opened again afterwards.
    EXPECT_EQ(errorNumberOf([&] { RecordAdapter::create(device, "EMIcd9_Zvek", "Zvek"); }),
              errors::DatabaseExists);
    EXPECT_EQ(RecordAdapter::open(device, "EMIcd9_Zvek")->countRecords(), 0);
}

TEST_F(RecordAdapterTest, StoreWithIdZeroAddsAndReturnsANewId) {
    auto db = makeDb(2);
    qint64 id = 0;
    db->storeRecord(id, 3, recattr::Dirty, "new");
    // makeDb used ids 1 and 2, so the new record gets 3 and goes to the end of the list, at index
    // 2.
    EXPECT_EQ(id, 3);
    const PalmRecord record = db->readRecordAtIndex(2);
    EXPECT_EQ(record.uniqueId, 3);
    EXPECT_EQ(record.category, 3);
    EXPECT_EQ(record.attributes, recattr::Dirty);
    EXPECT_EQ(record.data, QByteArray("new"));
    // Written through at once.
    EXPECT_EQ(onDisk().records.size(), 3);
    EXPECT_EQ(onDisk().records[2].data, QByteArray("new"));
}

TEST_F(RecordAdapterTest, StoreWithAnExistingIdReplacesInPlace) {
    auto db = makeDb(3);
    qint64 id = 2;
    // The low four bits of an attribute byte hold the category on disk. Here they say 15 while the
    // argument says 7; the argument has to win and the bits must be dropped.
    db->storeRecord(id, 7, recattr::Secret | 0x0F, "changed");
    EXPECT_EQ(id, 2);
    EXPECT_EQ(db->countRecords(), 3);
    const PalmRecord record = db->readRecordAtIndex(1);
    EXPECT_EQ(record.uniqueId, 2);
    EXPECT_EQ(record.category, 7);
    EXPECT_EQ(record.attributes, recattr::Secret); // the category nibble is not an attribute
    EXPECT_EQ(record.data, QByteArray("changed"));

    // A nonzero id means "replace", so an unknown one is an error and not a request to add. A
    // refused store leaves both the caller's id and the record count as they were.
    qint64 unknown = 99;
    EXPECT_EQ(errorNumberOf([&] { db->storeRecord(unknown, 0, 0, "x"); }), errors::RecordNotFound);
    qint64 fresh = 0;
    EXPECT_EQ(errorNumberOf([&] { db->storeRecord(fresh, 16, 0, "x"); }), errors::InvalidArgument);
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(db->countRecords(), 3);
}

TEST_F(RecordAdapterTest, DeletingKeepsTheIndicesOfTheOthersUntilSettled) {
    auto db = makeDb(5);
    // The loop shape of a sync pass: read by index, store and delete while going.
    const qint32 count = db->countRecords();
    for (qint32 i = 0; i < count; ++i) {
        const PalmRecord record = db->readRecordAtIndex(i);
        EXPECT_EQ(record.data, QByteArray("r") + QByteArray::number(i));
        // Records 0, 2 and 4 are deleted; 1 and 3 are changed, and each of them also adds a
        // record. That gives 5 + 2 = 7 before settling and 7 - 3 = 4 after. Were a deletion to
        // remove its record at once, the next index would skip one and the data check above would
        // fail.
        if (i % 2 == 0) {
            db->deleteRecordById(record.uniqueId);
        } else {
            qint64 id = record.uniqueId;
            db->storeRecord(id, 0, recattr::Dirty, record.data + "!");
            qint64 added = 0;
            db->storeRecord(added, 0, 0, "added");
        }
    }
    EXPECT_EQ(db->countRecords(), 7);
    EXPECT_TRUE(db->readRecordAtIndex(0).isDeleted());
    EXPECT_EQ(db->readRecordAtIndex(0).data, QByteArray("r0")); // kept until settled
    EXPECT_EQ(db->readRecordAtIndex(1).data, QByteArray("r1!"));

    db->settleChanges();
    ASSERT_EQ(db->countRecords(), 4);
    QList<QByteArray> left;
    for (qint32 i = 0; i < db->countRecords(); ++i) {
        const PalmRecord record = db->readRecordAtIndex(i);
        EXPECT_EQ(record.attributes, 0) << i; // dirty cleared
        left << record.data;
    }
    EXPECT_EQ(left, (QList<QByteArray>{"r1!", "r3!", "added", "added"}));
    EXPECT_EQ(onDisk().records.size(), 4);
}

TEST_F(RecordAdapterTest, DeletingTwiceOrAfterSettlingIsNoError) {
    auto db = makeDb(2);
    db->deleteRecordById(1);
    db->deleteRecordById(1);
    db->settleChanges();
    // Record 1 is gone from the list by now, yet deleting it again is accepted because its id was
    // once given out. A sync pass can thus repeat a deletion. Reading the same id is still an
    // error, as there is nothing to return.
    db->deleteRecordById(1);
    EXPECT_EQ(db->countRecords(), 1);
    // An id the database never gave out is an error.
    EXPECT_EQ(errorNumberOf([&] { db->deleteRecordById(77); }), errors::RecordNotFound);
    EXPECT_EQ(errorNumberOf([&] { db->deleteRecordById(0); }), errors::RecordNotFound);
    EXPECT_EQ(errorNumberOf([&] { db->readRecordById(1); }), errors::RecordNotFound);
}

TEST_F(RecordAdapterTest, PurgeKindOneDropsOnlyDeletedRecords) {
    auto db = makeDb(0);
    // Two of the five are deleted, in categories 2 and 1. The dirty record in category 1 and the
    // busy one in category 3 check that neither the category nor another attribute is enough for a
    // purge of deleted records.
    const std::pair<qint32, qint32> records[] = {
        {0, 0},
        {1, recattr::Dirty},
        {2, recattr::Delete},
        {1, recattr::Delete | recattr::Dirty},
        {3, recattr::Busy | recattr::Secret},
    };
    for (const auto& [category, attributes] : records) {
        qint64 id = 0;
        db->storeRecord(id, category, attributes, "x");
    }
    db->purgeRecordSet(purge::Deleted, 1);
    EXPECT_EQ(db->countRecords(), 4); // only the deleted record of category 1
    db->purgeRecordSet(purge::Deleted, purge::AllCategories);
    ASSERT_EQ(db->countRecords(), 3);
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_FALSE(db->readRecordAtIndex(i).isDeleted());
    EXPECT_EQ(onDisk().records.size(), 3);

    // This kind ignores the attributes: the record in category 3 goes although it is not deleted,
    // which leaves those in categories 0 and 1.
    db->purgeRecordSet(purge::All, 3);
    EXPECT_EQ(db->countRecords(), 2);
    db->purgeRecordSet(purge::All, purge::AllCategories);
    EXPECT_EQ(db->countRecords(), 0);
    EXPECT_EQ(onDisk().records.size(), 0);

    // 2 is not a known kind, and categories end at 15.
    EXPECT_EQ(errorNumberOf([&] { db->purgeRecordSet(2); }), errors::InvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { db->purgeRecordSet(0, 16); }), errors::InvalidArgument);
}

TEST_F(RecordAdapterTest, IdsAreNotReusedAfterAPurgeEvenWhenReopened) {
    makeDb(3);
    // Without a category the purge covers all of them. The file then has no records left to work
    // out the next id from, so the 4 below can come only from the stored seed.
    RecordAdapter::open(device, "Patients")->purgeRecordSet(purge::All);
    auto db = RecordAdapter::open(device, "Patients");
    qint64 id = 0;
    db->storeRecord(id, 0, 0, "again");
    EXPECT_EQ(id, 4);
}

TEST_F(RecordAdapterTest, IterationOverAllAndOverModifiedRecords) {
    auto db = makeDb(4);
    qint64 id = 2;
    db->storeRecord(id, 0, recattr::Dirty, "r1");
    db->deleteRecordById(4);

    db->prepareReads(0);
    QList<qint64> all;
    PalmRecord record;
    while (db->readNextRecord(record))
        all << record.uniqueId;
    // Deleted record 4 is still listed: plain iteration does not filter before a settle.
    EXPECT_EQ(all, (QList<qint64>{1, 2, 3, 4}));

    db->prepareReads(0);
    QList<qint64> modified;
    while (db->readNextModifiedRecord(record))
        modified << record.uniqueId;
    // A deletion counts as a modification just as the dirty bit does. Records 1 and 3 were stored
    // with attributes 0 and are passed over.
    EXPECT_EQ(modified, (QList<qint64>{2, 4}));

    // The argument is an index, not an id: reading starts at index 2, which holds id 3.
    db->prepareReads(2);
    qint64 uid;
    qint32 index, category, attributes;
    QByteArray data;
    ASSERT_TRUE(db->readNextRecord(uid, index, category, attributes, data));
    EXPECT_EQ(uid, 3);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(data, QByteArray("r2"));
}

TEST_F(RecordAdapterTest, AdaptersOnTheSameDatabaseShareItsState) {
    auto first = makeDb(1);
    // Each write stores the whole database. With a private copy in each adapter, the second store
    // would write a file without the first one's record, and both could hand out the same id.
    auto second = RecordAdapter::open(device, "Patients");
    qint64 id = 0;
    first->storeRecord(id, 0, 0, "from first");
    EXPECT_EQ(second->countRecords(), 2);
    qint64 other = 0;
    second->storeRecord(other, 0, 0, "from second");
    // Neither writes back a copy without the other's record.
    EXPECT_EQ(first->countRecords(), 3);
    EXPECT_EQ(onDisk().records.size(), 3);
    EXPECT_NE(id, other);
}

TEST_F(RecordAdapterTest, DeferredWritesReachTheFileOnFlush) {
    makeDb(2);
    auto db = RecordAdapter::open(device, "Patients", openmode::ReadWrite, WritePolicy::Deferred);
    EXPECT_EQ(db->writePolicy(), WritePolicy::Deferred);
    EXPECT_FALSE(db->hasUnwrittenChanges());
    qint64 id = 0;
    // The new id is given out at once, although nothing is written yet.
    db->storeRecord(id, 2, recattr::Dirty, "new");
    db->deleteRecordById(1);
    qint64 changed = 2;
    db->storeRecord(changed, 0, 0, "r1!");
    EXPECT_EQ(id, 3);
    EXPECT_TRUE(db->hasUnwrittenChanges());
    // The file still holds what it held.
    EXPECT_EQ(onDisk().records.size(), 2);
    EXPECT_FALSE(onDisk().records[0].isDeleted());
    EXPECT_EQ(onDisk().records[1].data, QByteArray("r1"));

    db->flush();
    EXPECT_FALSE(db->hasUnwrittenChanges());
    // flush writes the state as it stands and does not settle it. Record 1 is therefore still in
    // the file with its delete bit, and the new record keeps its dirty bit.
    const PdbFile file = onDisk();
    ASSERT_EQ(file.records.size(), 3);
    EXPECT_TRUE(file.records[0].isDeleted());
    EXPECT_EQ(file.records[1].data, QByteArray("r1!"));
    EXPECT_EQ(file.records[2].uniqueId, 3u);
    EXPECT_EQ(file.records[2].category, 2);
    EXPECT_EQ(file.records[2].attributes, recattr::Dirty);
    EXPECT_EQ(file.uniqueIdSeed, 3u);
    EXPECT_EQ(file.modificationNumber, db->file().modificationNumber);
}

TEST_F(RecordAdapterTest, DeferredWritesReachTheFileWhenSettledAndAreDroppedWhenNeverWritten) {
    makeDb(2);
    {
        // The inner scope matters: this adapter has to be closed before the database is opened
        // again below, or the new one would share its pending changes instead of reading the file.
        auto db = RecordAdapter::open(device, "Patients", openmode::ReadWrite, WritePolicy::Deferred);
        db->deleteRecordById(1);
        // Settling writes even under the deferred policy, and drops record 1, so the file is left
        // with one record.
        db->settleChanges();
        EXPECT_FALSE(db->hasUnwrittenChanges());
        EXPECT_EQ(onDisk().records.size(), 1);

        qint64 id = 0;
        db->storeRecord(id, 0, 0, "added");
        db->setCategoryName(1, "Ombrix");
        EXPECT_EQ(onDisk().records.size(), 1);
    }
    // Closing writes nothing: only an explicit write, whose failure the caller sees, reaches the file.
    EXPECT_EQ(onDisk().records.size(), 1);
    auto db = RecordAdapter::open(device, "Patients", openmode::ReadWrite, WritePolicy::Deferred);
    EXPECT_EQ(db->countRecords(), 1);
    EXPECT_TRUE(db->categoryNames().at(1).isEmpty());
}

TEST_F(RecordAdapterTest, DiscardedChangesLeaveTheDatabaseAsItsFileHoldsIt) {
    makeDb(2);
    auto db = RecordAdapter::open(device, "Patients", openmode::ReadWrite, WritePolicy::Deferred);
    auto other = RecordAdapter::open(device, "Patients", openmode::Read);
    qint64 id = 0;
    db->storeRecord(id, 0, 0, "added");
    db->deleteRecordById(1);
    // Discarding affects the shared state, not just this adapter: the other one is back to two
    // records as well, and record 1 has lost its delete mark.
    db->discardChanges();
    EXPECT_FALSE(db->hasUnwrittenChanges());
    EXPECT_EQ(other->countRecords(), 2);
    EXPECT_FALSE(other->readRecordById(1).isDeleted());
    EXPECT_EQ(onDisk().records.size(), 2);
}

TEST_F(RecordAdapterTest, ReplacedContentsReachTheFileOrNothingChanges) {
    makeDb(2);
    auto db = RecordAdapter::open(device, "Patients", openmode::ReadWrite, WritePolicy::Deferred);
    // A copy, so removing a record from it does not change the database until replaceContents is
    // called.
    PdbFile next = db->file();
    next.records.removeFirst();
    // The check is static and so applies to saves through any adapter, as the call through a
    // second one below shows. Throwing from it makes the save fail before the file changes.
    RecordAdapter::setSaveCheck([](const QString& name, const QString&) {
        throw PalmError(errors::WriteFailed, name + " refused");
    });
    EXPECT_EQ(errorNumberOf([&] { db->replaceContents(next); }), errors::WriteFailed);
    EXPECT_EQ(errorNumberOf([&] { RecordAdapter::open(device, "Patients")->deleteRecordById(1); }),
              errors::WriteFailed);
    // Has to be reached, or the refusal stays in force for the tests that follow. An ASSERT
    // between setting and clearing the check could return too early.
    RecordAdapter::setSaveCheck(nullptr);
    EXPECT_EQ(db->countRecords(), 2);
    EXPECT_EQ(onDisk().records.size(), 2);
    // Replacing the contents writes at once, even though this adapter is deferred.
    db->replaceContents(next);
    EXPECT_EQ(db->countRecords(), 1);
    EXPECT_EQ(onDisk().records.size(), 1);
}

TEST_F(RecordAdapterTest, ReadersOfTheSameDatabaseSeeDeferredChanges) {
    makeDb(1);
    auto writer = RecordAdapter::open(device, "Patients", openmode::ReadWrite, WritePolicy::Deferred);
    auto reader = RecordAdapter::open(device, "Patients", openmode::Read);
    qint64 id = 0;
    writer->storeRecord(id, 0, recattr::Dirty, "unwritten");
    writer->deleteRecordById(1);
    EXPECT_EQ(reader->countRecords(), 2);
    EXPECT_TRUE(reader->readRecordById(1).isDeleted());
    EXPECT_EQ(reader->readRecordById(id).data, QByteArray("unwritten"));
    // Pending changes belong to the database, so even an adapter opened for reading reports them.
    EXPECT_TRUE(reader->hasUnwrittenChanges());

    // Closing the reader writes nothing; the writer's changes stay pending.
    reader.reset();
    EXPECT_EQ(onDisk().records.size(), 1);
    EXPECT_TRUE(writer->hasUnwrittenChanges());

    // An adapter that writes at once writes the deferred changes of the others with its own.
    auto immediate = RecordAdapter::open(device, "Patients");
    qint64 later = 0;
    writer->storeRecord(later, 0, 0, "deferred");
    qint64 now = 0;
    // This write saves the shared state as a whole: the deleted record 1, the earlier "unwritten",
    // the "deferred" one and its own, four in all. Nothing is then left pending for the writer.
    immediate->storeRecord(now, 0, 0, "immediate");
    EXPECT_FALSE(writer->hasUnwrittenChanges());
    EXPECT_EQ(onDisk().records.size(), 4);
}

TEST_F(RecordAdapterTest, AFailedFlushKeepsTheChangesPendingAndTheFileIntact) {
    makeDb(1);
    auto db = RecordAdapter::open(device, "Patients", openmode::ReadWrite, WritePolicy::Deferred);
    qint64 id = 0;
    db->storeRecord(id, 0, 0, "pending");
    // A folder where the file belongs: the rename into place fails.
    const QString path = databaseFilePath(device, "Patients");
    // Keeps the bytes of the one-record file, so that it can be put back after the folder has
    // taken its place.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(errorNumberOf([&] { db->flush(); }), errors::WriteFailed);
    EXPECT_TRUE(db->hasUnwrittenChanges());
    EXPECT_EQ(db->countRecords(), 2);
    // Settling has to write too, so it fails in the same way, and the pending record must survive
    // this second failure as well.
    EXPECT_EQ(errorNumberOf([&] { db->settleChanges(); }), errors::WriteFailed);
    EXPECT_EQ(db->countRecords(), 2);

    // Once the file can be written again the changes reach it.
    ASSERT_TRUE(QDir(path).removeRecursively());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The restored file holds just the first record. "pending" can get there only through the
    // flush that follows, which shows that the change outlived both failures.
    f.write(before);
    f.close();
    db->flush();
    ASSERT_EQ(onDisk().records.size(), 2);
    EXPECT_EQ(onDisk().records[1].data, QByteArray("pending"));
    EXPECT_EQ(QDir(device).entryList(QDir::Files), QStringList{"Patients.pdb"}); // no temporary left
}

TEST_F(RecordAdapterTest, ReadByIndexOutOfRangeIsAnError) {
    auto db = makeDb(1);
    // Valid indices run from 0 to the count minus 1, so with one record 1 is already out of range.
    EXPECT_EQ(errorNumberOf([&] { db->readRecordAtIndex(1); }), errors::RecordNotFound);
    EXPECT_EQ(errorNumberOf([&] { db->readRecordAtIndex(-1); }), errors::RecordNotFound);
    qint64 uid;
    qint32 category, attributes;
    QByteArray data;
    db->readRecordAtIndex(0, uid, category, attributes, data);
    EXPECT_EQ(uid, 1);
    EXPECT_EQ(data, QByteArray("r0"));
}

TEST_F(RecordAdapterTest, CategoriesLiveInTheAppInfoBlockWhichIsKeptByteForByte) {
    auto db = makeDb(1);
    // Without an AppInfo block there are still 16 names, all of them empty, so callers can index
    // the list by category.
    EXPECT_EQ(db->categoryNames(), QStringList(16, QString()));
    db->setCategoryName(0, "Unfiled");
    db->setCategoryName(1, QString::fromUtf16(u"Ombrix \u00E9"));
    QStringList expected(16, QString());
    expected[0] = "Unfiled";
    expected[1] = QString::fromUtf16(u"Ombrix \u00E9");
    EXPECT_EQ(RecordAdapter::open(device, "Patients")->categoryNames(), expected);
    // Setting the first name creates the standard category block: 2 bytes of flags, 16 names of 16
    // bytes, 16 ids, and 2 bytes for the last id and padding, 276 together.
    EXPECT_EQ(db->appInfoBlock().size(), 276);
    EXPECT_EQ(errorNumberOf([&] { db->setCategoryName(16, "x"); }), errors::InvalidArgument);
    // A name has 16 bytes including its closing zero, so 15 characters are the most that fit.
    EXPECT_EQ(errorNumberOf([&] { db->setCategoryName(2, QString(16, 'x')); }), errors::InvalidArgument);

    // Six extra bytes behind the category part stand for an application's own data. Storing a
    // record and settling both rewrite the file and must neither cut nor change them.
    QByteArray block = db->appInfoBlock() + QByteArray("\x01\x02tail", 6);
    db->setAppInfoBlock(block);
    qint64 id = 0;
    db->storeRecord(id, 0, 0, "more");
    db->settleChanges();
    EXPECT_EQ(RecordAdapter::open(device, "Patients")->appInfoBlock(), block);
}

TEST_F(RecordAdapterTest, ReadOnlyAdaptersRefuseWrites) {
    makeDb(1);
    auto db = RecordAdapter::open(device, "Patients", openmode::Read);
    qint64 id = 0;
    EXPECT_EQ(errorNumberOf([&] { db->storeRecord(id, 0, 0, "x"); }), errors::ReadOnly);
    EXPECT_EQ(errorNumberOf([&] { db->deleteRecordById(1); }), errors::ReadOnly);
    // Refused by mode alone: there is nothing to settle here, yet the call is still an error.
    EXPECT_EQ(errorNumberOf([&] { db->settleChanges(); }), errors::ReadOnly);
}

TEST_F(RecordAdapterTest, ADamagedFileIsAnErrorNamingIt) {
    makeDb(1);
    QFile f(databaseFilePath(device, "Patients"));
    // The adapter from makeDb is closed by now, so opening has to read the file again. The 19
    // bytes written here are shorter than the 78-byte header.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a palm database");
    f.close();
    QString description;
    EXPECT_EQ(errorNumberOf([&] { RecordAdapter::open(device, "Patients"); }, &description),
              errors::DamagedDatabase);
    EXPECT_TRUE(description.contains("Patients.pdb"));
}

TEST_F(RecordAdapterTest, DatabaseNamesMapToSafeFileNames) {
    EXPECT_EQ(databaseFilePath("/d", "Patients"), QStringLiteral("/d/Patients.pdb"));
    // The percent sign is escaped as well. Otherwise a database named "a%2Fb" would share its file
    // name with "a/b".
    EXPECT_EQ(databaseFilePath("/d", "a/b%c"), QStringLiteral("/d/a%2Fb%25c.pdb"));
    // The first dot and the slash are escaped, so the name can neither lead out of the folder nor
    // give a hidden file. The second dot does no harm and stays.
    EXPECT_EQ(databaseFilePath("/d", "../x"), QStringLiteral("/d/%2E.%2Fx.pdb"));
    EXPECT_EQ(databaseFilePath("/d", "Saved Preferences", true), QStringLiteral("/d/Saved Preferences.prc"));
}

} // namespace
} // namespace brevoro::palm
