/*
 * Checks that a PdbFile keeps its contents on the way to bytes and back, and that input or models
 * breaking the format's rules end in a numbered error. Two builders supply a record and a resource
 * database; the tests serialize them, parse the result and compare, or first patch the bytes at
 * fixed offsets. Those offsets build on a 78-byte header, 8 bytes per record entry and a two-byte
 * gap, so a change to a sample's records or blocks shifts numbers used further down.
 */
#include "PalmTestSupport.h"

#include "platform/palm/PdbFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

namespace brevoro::palm {
namespace {

using test::errorNumberOf;

// Ids are handed out in order, so the records get 1, 2 and 3 and the seed ends at 3. The
// serialized file has 141 bytes: the entries end at 102, AppInfo starts at 104, SortInfo at 116,
// the records at 120, 125 and 141. The empty last record thus starts exactly at the end of the
// file.
PdbFile sampleRecordDb() {
    PdbFile file = PdbFile::newDatabase(QStringLiteral("Patients"), fourCC("Zvek"), fourCC("Data"));
    file.version = 3;
    // The literal is split so that the escape \x01 ends before "ca", which are hex digits too. The
    // explicit length keeps the leading zero byte.
    file.appInfo = QByteArray("\x00\x01"
                              "categories",
                              12);
    file.sortInfo = QByteArray("sort", 4);
    file.addRecord(QByteArray("first"), 0, 0);
    file.addRecord(QByteArray("second\0with zero", 16), 5, recattr::Dirty | recattr::Secret);
    file.addRecord(QByteArray(), 15, recattr::Delete | recattr::Busy);
    return file;
}

// The last argument of newDatabase makes this a resource database. Its entries take 10 bytes
// instead of 8, so offsets worked out for the record sample do not apply here.
PdbFile sampleResourceDb() {
    PdbFile file =
        PdbFile::newDatabase(QStringLiteral("Saved Preferences"), fourCC("psys"), fourCC("pref"), true);
    file.setResource(fourCC("Zvek"), 3, QByteArray(31, '\x01'));
    file.setResource(fourCC("tver"), 1, QByteArray("1.0\0", 4));
    return file;
}

// Overwrites four bytes in place; the caller must keep offset + 4 within the array. data()
// detaches a shared array, so patching a copy leaves the original alone.
void putBe32(QByteArray& bytes, int offset, quint32 value) {
    qToBigEndian(value, bytes.data() + offset);
}
void putBe16(QByteArray& bytes, int offset, quint16 value) {
    qToBigEndian(value, bytes.data() + offset);
}

TEST(PdbFile, RecordDatabaseRoundTripKeepsEverything) {
    const PdbFile original = sampleRecordDb();
    const QByteArray bytes = original.serialize();
    const PdbFile parsed = PdbFile::parse(bytes, QStringLiteral("sample.pdb"));

    EXPECT_EQ(parsed.name, original.name);
    EXPECT_EQ(parsed.version, 3);
    EXPECT_EQ(parsed.creator, fourCC("Zvek"));
    EXPECT_EQ(fourCCText(parsed.type), QStringLiteral("Data"));
    EXPECT_EQ(parsed.creationTime, original.creationTime);
    EXPECT_EQ(parsed.appInfo, original.appInfo);
    EXPECT_EQ(parsed.sortInfo, original.sortInfo);
    EXPECT_EQ(parsed.records, original.records);
    EXPECT_EQ(parsed.uniqueIdSeed, 3u);
    // What we read we write again byte for byte.
    EXPECT_EQ(parsed.serialize(), bytes);
}

TEST(PdbFile, HeaderAndEntryLayoutIsBigEndian) {
    const QByteArray bytes = sampleRecordDb().serialize();
    EXPECT_EQ(bytes.left(9), QByteArray("Patients\0", 9));
    // The type stands before the creator in the header, at 60 and 64, the reverse of the argument
    // order of newDatabase.
    EXPECT_EQ(bytes.mid(60, 8), QByteArray("DataZvek"));
    EXPECT_EQ(qFromBigEndian<quint16>(bytes.constData() + 76), 3);
    // Second record entry: attributes 0x40|0x10 with category 5, unique id 2.
    EXPECT_EQ(bytes.mid(78 + 8 + 4, 4), test::bytes({0x55, 0x00, 0x00, 0x02}));
    // Third: 0x80|0x20 with category 15, unique id 3.
    EXPECT_EQ(bytes.mid(78 + 16 + 4, 4), test::bytes({0xAF, 0x00, 0x00, 0x03}));
    // The AppInfo block follows the entries and the two gap bytes.
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + 52), quint32(78 + 3 * 8 + 2));
}

// An empty record in the middle starts where the next one does: two entries at one offset are a valid
// file, read with the empty record in its place and written back byte for byte.
TEST(PdbFile, AnEmptyRecordSharesItsOffsetWithTheNext) {
    PdbFile original = PdbFile::newDatabase(QStringLiteral("Visits"), fourCC("Zvek"), fourCC("Data"));
    original.addRecord(QByteArray("first"));
    original.addRecord(QByteArray(), 2);
    original.addRecord(QByteArray("third"));
    const QByteArray bytes = original.serialize();
    ASSERT_EQ(qFromBigEndian<quint32>(bytes.constData() + 78 + 8),
              qFromBigEndian<quint32>(bytes.constData() + 78 + 16));

    const PdbFile parsed = PdbFile::parse(bytes, QStringLiteral("Visits.pdb"));

    EXPECT_EQ(parsed.records, original.records);
    EXPECT_EQ(parsed.serialize(), bytes);
}

TEST(PdbFile, ResourceDatabaseRoundTrip) {
    const PdbFile original = sampleResourceDb();
    const QByteArray bytes = original.serialize();
    const PdbFile parsed = PdbFile::parse(bytes, QStringLiteral("Saved Preferences.prc"));
    EXPECT_TRUE(parsed.isResourceDb());
    EXPECT_EQ(parsed.resources, original.resources);
    EXPECT_TRUE(parsed.records.isEmpty());
    EXPECT_EQ(parsed.serialize(), bytes);
    EXPECT_EQ(bytes.mid(78, 6), QByteArray("Zvek\0\3", 6));
}

TEST(PdbFile, SaveWritesThroughATemporaryFileAndLoadReadsItBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Patients.pdb");
    const PdbFile original = sampleRecordDb();
    original.save(path);
    EXPECT_EQ(PdbFile::load(path).records, original.records);
    // The listing would also show a temporary file left behind by save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Patients.pdb"});

    QString description;
    EXPECT_EQ(errorNumberOf([&] { PdbFile::load(dir.filePath("missing.pdb")); }, &description),
              errors::ReadFailed);
    EXPECT_TRUE(description.contains("missing.pdb"));
    EXPECT_EQ(errorNumberOf([&] { original.save(dir.filePath("no/such/folder/x.pdb")); }),
              errors::WriteFailed);
}

TEST(PdbFile, UniqueIdsAreNeverZeroAndNeverReused) {
    PdbFile file = sampleRecordDb();
    const quint32 last = file.records.last().uniqueId;
    // Record 3 goes but the seed stays at 3, so the next id is 4. Working it out from the
    // remaining records would give 3 again.
    file.records.removeLast();
    // The seed travels with the file, so an id is not given out again after its record went.
    PdbFile reread = PdbFile::parse(file.serialize(), "x.pdb");
    EXPECT_EQ(reread.addRecord("new"), last + 1);

    // The highest id can still be taken. After it the call has to fail, since wrapping round would
    // hand out 0 or a used id.
    file.uniqueIdSeed = MaxUniqueId - 1;
    EXPECT_EQ(file.takeUniqueId(), MaxUniqueId);
    EXPECT_EQ(errorNumberOf([&] { file.takeUniqueId(); }), errors::DatabaseFull);
}

TEST(PdbFile, NewIdsStayAboveRecordsPutInTheListDirectly) {
    PdbFile file = PdbFile::newDatabase(QStringLiteral("Charge"), fourCC("Zvek"), fourCC("Data"));
    // These take ids 1 to 20000. The record appended below carries 30000, past the seed, so
    // addRecord has to heed the list as well as the seed.
    for (int i = 0; i < 20000; ++i)
        file.addRecord(QByteArray::number(i));
    // A record taken over from another copy of the database, with its own id.
    file.records.append({0, 0, 30000, QByteArray("taken over")});
    EXPECT_EQ(file.addRecord("next"), 30001u);
    // Ids of records that went are not given out again.
    file.records.clear();
    file.records.append({0, 0, 40000, QByteArray("taken over")});
    EXPECT_EQ(file.addRecord("after"), 40001u);
    EXPECT_EQ(PdbFile::parse(file.serialize(), "x.pdb").records.size(), 2);
}

TEST(PdbFile, ParseGivesFreshIdsForZeroAndRepeatedIds) {
    PdbFile file = sampleRecordDb();
    QByteArray bytes = file.serialize();
    // Record 0 gets id 0, record 2 repeats record 1's id.
    bytes[78 + 5] = bytes[78 + 6] = bytes[78 + 7] = 0;
    // An entry is four offset bytes, one attribute byte and a three-byte id, so this is the low
    // byte of the third record's id: 3 becomes 2.
    bytes[78 + 16 + 7] = 2;
    putBe32(bytes, 68, 0); // no seed
    const PdbFile parsed = PdbFile::parse(bytes, "x.pdb");
    ASSERT_EQ(parsed.records.size(), 3);
    // The first record with id 2 keeps it, and 2 is then the highest id in use. The others get the
    // next numbers in file order, 3 for record 0 and 4 for record 2, and the seed ends at 4.
    EXPECT_EQ(parsed.records[1].uniqueId, 2u);
    EXPECT_EQ(parsed.records[0].uniqueId, 3u);
    EXPECT_EQ(parsed.records[2].uniqueId, 4u);
    EXPECT_EQ(parsed.uniqueIdSeed, 4u);
}

TEST(PdbFile, SerializeRefusesModelsThatBreakTheRules) {
    // One broken rule per entry: ids must be nonzero, unique and at most MaxUniqueId, a category
    // must fit in four bits, and a name must leave room for a zero byte in its 32-byte field. The
    // last entry puts a resource into a record database.
    const std::function<void(PdbFile&)> breakers[] = {
        [](PdbFile& f) { f.records[0].uniqueId = 0; },
        [](PdbFile& f) { f.records[1].uniqueId = f.records[0].uniqueId; },
        [](PdbFile& f) { f.records[0].uniqueId = MaxUniqueId + 1; },
        [](PdbFile& f) { f.records[0].category = 16; },
        [](PdbFile& f) { f.name = QString(32, 'n'); },
        [](PdbFile& f) { f.name = QString::fromUtf16(u"\u4E2D"); },
        [](PdbFile& f) {
            f.resources.append({1, 1, {}});
        },
    };
    for (std::size_t i = 0; i < std::size(breakers); ++i) {
        PdbFile file = sampleRecordDb();
        breakers[i](file);
        EXPECT_EQ(errorNumberOf([&] { file.serialize(); }), errors::InvalidArgument) << "case " << i;
    }
}

TEST(PdbFile, DamagedFilesAreClearErrorsNamingTheFile) {
    const QByteArray good = sampleRecordDb().serialize();
    const int firstEntry = 78, recordCount = 3;
    const quint32 dataStart = 78 + recordCount * 8 + 2;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    // Some values lie within the file and are wrong only by order: 104 for record 1 comes before
    // record 0 at 120, and 141 for AppInfo is the file size, behind the records. The last case
    // cuts the file to 118 bytes, so that even record 0 starts past the end.
    const Case cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }},
        {"header cut short", [](QByteArray& b) { b.truncate(77); }},
        {"name without zero byte", [](QByteArray& b) { b.replace(0, 32, QByteArray(32, 'x')); }},
        {"more entries than the file holds", [](QByteArray& b) { putBe16(b, 76, 1000); }},
        {"cut inside the entries", [&](QByteArray& b) { b.truncate(firstEntry + 13); }},
        {"record beyond the end", [&](QByteArray& b) { putBe32(b, firstEntry + 8, quint32(b.size() + 1)); }},
        {"record at 0xFFFFFFFF", [&](QByteArray& b) { putBe32(b, firstEntry + 16, 0xFFFFFFFF); }},
        {"record inside the entries", [&](QByteArray& b) { putBe32(b, firstEntry, 80); }},
        {"records out of order", [&](QByteArray& b) { putBe32(b, firstEntry + 8, dataStart); }},
        {"AppInfo beyond the end", [](QByteArray& b) { putBe32(b, 52, 0x7FFFFFFF); }},
        {"AppInfo behind the records", [&](QByteArray& b) { putBe32(b, 52, quint32(b.size())); }},
        {"SortInfo before AppInfo", [&](QByteArray& b) { putBe32(b, 56, dataStart - 1); }},
        {"chained record list", [](QByteArray& b) { putBe32(b, 72, 100); }},
        {"data cut before the last record", [&](QByteArray& b) { b.truncate(dataStart + 14); }},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        QString description;
        EXPECT_EQ(errorNumberOf([&] { PdbFile::parse(bytes, "Broken.pdb"); }, &description),
                  errors::DamagedDatabase)
            << c.what;
        EXPECT_TRUE(description.contains("Broken.pdb")) << c.what << ": " << description.toStdString();
    }
}

TEST(PdbFile, EveryPrefixEitherParsesOrIsADamagedFile) {
    // A resource's length is not stored but follows from the next offset or the end of the file. A
    // cut inside the last resource therefore looks like a shorter one and may parse, which is why
    // success is accepted here, while an error number other than DamagedDatabase is not.
    for (const PdbFile& file : {sampleRecordDb(), sampleResourceDb()}) {
        const QByteArray good = file.serialize();
        for (qsizetype n = 0; n < good.size(); ++n) {
            try {
                const PdbFile parsed = PdbFile::parse(QByteArrayView(good).first(n), "cut.pdb");
                EXPECT_LE(parsed.records.size(), file.records.size());
            } catch (const BrevoroError& e) {
                EXPECT_EQ(e.number(), errors::DamagedDatabase) << "prefix " << n;
            }
        }
    }
}

TEST(PdbFile, TimesCountSecondsFrom1904) {
    const QDateTime unixEpoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    // The 66 years from 1904 to 1970 contain 17 leap days: 24107 days of 86400 seconds make
    // 2082844800.
    EXPECT_EQ(toPalmTime(unixEpoch), 2082844800u);
    EXPECT_EQ(fromPalmTime(2082844800u), unixEpoch);
    // 0 stands for "no date" in both directions. Dates before 1904 also give 0, and dates past the
    // 32-bit range, which ends in 2040, stop at 0xFFFFFFFF instead of wrapping.
    EXPECT_FALSE(fromPalmTime(0).isValid());
    EXPECT_EQ(toPalmTime(QDateTime()), 0u);
    EXPECT_EQ(toPalmTime(QDateTime(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC)), 0u);
    EXPECT_EQ(toPalmTime(QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)), 0xFFFFFFFFu);
}

TEST(PdbFile, FourCharacterCodes) {
    EXPECT_EQ(fourCC("Zvek"), 0x5A76656Bu);
    EXPECT_EQ(fourCCText(0x5A76656Bu), QStringLiteral("Zvek"));
    for (const char* bad : {"Zve", "Zveks", ""})
        EXPECT_EQ(errorNumberOf([&] { fourCC(bad); }), errors::InvalidArgument) << bad;
    // This text has four characters, so the length rule is met; it is refused because one of them
    // does not fit in a single byte.
    EXPECT_EQ(errorNumberOf([&] { fourCC(QString::fromUtf16(u"Zv\u4E2Dk")); }), errors::InvalidArgument);
}

} // namespace
} // namespace brevoro::palm
