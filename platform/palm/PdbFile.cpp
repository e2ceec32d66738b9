/*
 * Converts a Palm database file between its bytes and an editable model in memory. Parsing runs
 * from the header through the entry list to the data blocks, and checks every block offset before
 * any block is copied out. Serializing goes the other way: it validates the whole model first,
 * then writes header, entries and data in one pass, so the computed offsets must follow the same
 * order as the appended data. Record ids link the two directions: parsing, adding a record and
 * writing all work to keep the header's id seed at least as high as the ids in use.
 */
#include "platform/palm/PdbFile.h"

#include "platform/palm/Cp1252.h"
#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"

#include <QSet>

#include <algorithm>

namespace brevoro::palm {

namespace {

// Field offsets of the 78-byte header.
constexpr int OffAttributes = 32;
constexpr int OffVersion = 34;
constexpr int OffCreationTime = 36;
constexpr int OffModificationTime = 40;
constexpr int OffBackupTime = 44;
constexpr int OffModificationNumber = 48;
// A 0 in this field or the next means that the file has no such block.
constexpr int OffAppInfo = 52;
constexpr int OffSortInfo = 56;
constexpr int OffType = 60;
constexpr int OffCreator = 64;
constexpr int OffUniqueIdSeed = 68;
constexpr int OffNextRecordList = 72;
constexpr int OffNumRecords = 76;
// Two zero bytes that Palm tools put between the entry list and the first block.
constexpr int GapSize = 2;

// Bounds-checked big-endian reads over the file's bytes. Every read is checked against the size
// first, so a damaged file can never lead outside `bytes`.
class Reader {
public:
    // Keeps a reference to the file name, so the string must outlive the reader; parse() passes
    // its own parameter, which does.
    Reader(QByteArrayView bytes, const QString& fileName) : m_bytes(bytes), m_fileName(fileName) {}

    qsizetype size() const { return m_bytes.size(); }

    [[noreturn]] void fail(const QString& what) const {
        throw PalmError(
            errors::DamagedDatabase,
            QStringLiteral("The Palm database file \"%1\" is damaged: %2.").arg(m_fileName, what));
    }

    bool fits(qsizetype offset, qsizetype length) const {
        // Compares the length with what is left after the offset instead of adding the two, so a
        // huge value cannot overflow. With 100 bytes, offset 90 and length 20, 20 is more than the
        // 10 left, and the read is refused.
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    void require(qsizetype offset, qsizetype length, const QString& what) const {
        if (!fits(offset, length))
            fail(QStringLiteral("%1 lies beyond the end of the file (%2 bytes)").arg(what).arg(size()));
    }

    // Takes a plain C string so that a successful read builds no QString; the text is only
    // converted once the check has failed.
    void need(qsizetype offset, qsizetype length, const char* what) const {
        if (!fits(offset, length))
            require(offset, length, QString::fromLatin1(what));
    }

    quint8 u8(qsizetype offset) const {
        need(offset, 1, "a byte");
        return quint8(m_bytes[offset]);
    }
    quint16 u16(qsizetype offset) const {
        need(offset, 2, "a 16-bit field");
        // The casts to quint8 come before the shift because char may be signed: a byte of 0x80 or
        // above would otherwise spread its sign bit over the result.
        return quint16((quint8(m_bytes[offset]) << 8) | quint8(m_bytes[offset + 1]));
    }
    quint32 u24(qsizetype offset) const {
        need(offset, 3, "a 24-bit field");
        return (quint32(quint8(m_bytes[offset])) << 16) | (quint32(quint8(m_bytes[offset + 1])) << 8) |
               quint32(quint8(m_bytes[offset + 2]));
    }
    quint32 u32(qsizetype offset) const {
        // Checks all four bytes at once, so that a short file is reported as lacking a 32-bit
        // field, not a 16-bit one.
        need(offset, 4, "a 32-bit field");
        return (quint32(u16(offset)) << 16) | u16(offset + 2);
    }
    template <typename Named> QByteArray slice(qsizetype offset, qsizetype length, const Named& block) const {
        if (!fits(offset, length))
            require(offset, length, block.what());
        // Makes a deep copy, so a parsed block stays valid after the file's bytes are gone, as
        // load() needs for its temporary buffer.
        return m_bytes.sliced(offset, length).toByteArray();
    }

private:
    QByteArrayView m_bytes;
    const QString& m_fileName;
};

void putU16(QByteArray& out, quint16 v) {
    out.append(char(v >> 8));
    out.append(char(v));
}
// Writes the low 24 bits and drops the rest, so the caller must have checked the value against
// MaxUniqueId.
void putU24(QByteArray& out, quint32 v) {
    out.append(char(v >> 16));
    out.append(char(v >> 8));
    out.append(char(v));
}
void putU32(QByteArray& out, quint32 v) {
    putU16(out, quint16(v >> 16));
    putU16(out, quint16(v));
}

// For bad arguments and models that break the rules; bad bytes in a file go through Reader::fail()
// and its DamagedDatabase number instead.
[[noreturn]] void invalid(const QString& what) {
    throw PalmError(errors::InvalidArgument, what);
}

const QDateTime& palmEpoch() {
    // Fixed to UTC, so that the computer's time zone does not shift the stored seconds.
    static const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

// One block of the file: where it starts and what it is called in messages. A file holds thousands
// of records: a record's name is only made for a message.
struct Block {
    enum Kind { AppInfo, SortInfo, Record, Resource };
    quint32 offset;
    Kind kind;
    int index = 0;

    QString what() const {
        switch (kind) {
        case AppInfo:
            return QStringLiteral("the AppInfo block");
        case SortInfo:
            return QStringLiteral("the SortInfo block");
        case Record:
            return QStringLiteral("record %1").arg(index);
        case Resource:
            break;
        }
        return QStringLiteral("resource %1").arg(index);
    }
};

} // namespace

quint32 fourCC(const QString& text) {
    const QByteArray bytes = cp1252::encode(text);
    // Decoding the bytes again and comparing catches a character that Windows-1252 cannot hold,
    // which the two length checks alone could miss.
    if (text.size() != 4 || bytes.size() != 4 || cp1252::decode(bytes) != text)
        invalid(QStringLiteral("\"%1\" is not a four-character code.").arg(text));
    // The first character lands in the highest byte, so "data" becomes 0x64617461.
    return (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) |
           (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3]));
}

QString fourCCText(quint32 code) {
    const char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return cp1252::decode(QByteArrayView(bytes, 4));
}

QDateTime fromPalmTime(quint32 seconds) {
    if (seconds == 0)
        return {};
    return palmEpoch().addSecs(seconds);
}

quint32 toPalmTime(const QDateTime& time) {
    if (!time.isValid())
        return 0;
    const qint64 seconds = palmEpoch().secsTo(time);
    // A time before 1904 becomes 0, which fromPalmTime() reads back as no time at all; one past
    // the 32-bit range becomes the largest value.
    return quint32(std::clamp<qint64>(seconds, 0, 0xFFFFFFFFll));
}

PdbFile PdbFile::parse(QByteArrayView bytes, const QString& fileName) {
    const Reader in(bytes, fileName);
    // Must come first: taking the name field below requires at least that many bytes to be there.
    if (in.size() < HeaderSize)
        in.fail(QStringLiteral("it is %1 bytes long, shorter than the %2-byte header")
                    .arg(in.size())
                    .arg(HeaderSize));

    PdbFile file;
    const QByteArrayView nameField = bytes.first(DatabaseNameSize);
    // The name ends at the first zero byte and whatever follows it in the field is ignored.
    // Requiring the zero limits the name to 31 bytes.
    const qsizetype nameEnd = nameField.indexOf('\0');
    if (nameEnd < 0)
        in.fail(QStringLiteral("the database name has no terminating zero byte"));
    file.name = cp1252::decode(nameField.first(nameEnd));
    file.attributes = in.u16(OffAttributes);
    file.version = in.u16(OffVersion);
    file.creationTime = in.u32(OffCreationTime);
    file.modificationTime = in.u32(OffModificationTime);
    file.backupTime = in.u32(OffBackupTime);
    file.modificationNumber = in.u32(OffModificationNumber);
    const quint32 appInfoOffset = in.u32(OffAppInfo);
    const quint32 sortInfoOffset = in.u32(OffSortInfo);
    file.type = in.u32(OffType);
    file.creator = in.u32(OffCreator);
    file.uniqueIdSeed = in.u32(OffUniqueIdSeed);
    if (in.u32(OffNextRecordList) != 0)
        in.fail(QStringLiteral("it chains a second record list, which this format does not use"));
    const int count = in.u16(OffNumRecords);

    // Depends on the attributes read above. The kind decides both the size of an entry and where
    // its data offset lies.
    const bool resourceDb = file.isResourceDb();
    const int entrySize = resourceDb ? ResourceEntrySize : RecordEntrySize;
    // Three records end at 78 + 3 * 8 = 102, three resources at 78 + 3 * 10 = 108. No block may
    // start before this point.
    const qsizetype entriesEnd = qsizetype(HeaderSize) + qsizetype(count) * entrySize;
    if (entriesEnd > in.size())
        in.fail(QStringLiteral("its %1 entries end at byte %2, behind the end of the file (%3 bytes)")
                    .arg(count)
                    .arg(entriesEnd)
                    .arg(in.size()));

    // The blocks in file order: AppInfo, SortInfo, then records or resources. Each ends where the next
    // begins, the last at the end of the file.
    QList<Block> blocks;
    blocks.reserve(count + 2);
    if (appInfoOffset != 0)
        blocks.append({appInfoOffset, Block::AppInfo});
    if (sortInfoOffset != 0)
        blocks.append({sortInfoOffset, Block::SortInfo});
    // This is 0, 1 or 2, depending on which optional blocks exist; the data of entry i is block
    // firstEntryBlock + i.
    const qsizetype firstEntryBlock = blocks.size();
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = HeaderSize + qsizetype(i) * entrySize;
        // A resource entry holds a 4-byte type and a 2-byte id before its offset; a record entry
        // starts with the offset.
        const quint32 offset = resourceDb ? in.u32(entry + 6) : in.u32(entry);
        blocks.append({offset, resourceDb ? Block::Resource : Block::Record, i});
    }
    // After this loop the offsets never decrease and lie inside the data area, so no block length
    // below can be negative. Equal offsets are allowed and give an empty block, as does an offset
    // exactly at the end of the file.
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        if (blocks[b].offset < entriesEnd || blocks[b].offset > in.size())
            in.fail(QStringLiteral("%1 starts at byte %2, outside the data area (bytes %3 to %4)")
                        .arg(blocks[b].what())
                        .arg(blocks[b].offset)
                        .arg(entriesEnd)
                        .arg(in.size()));
        if (b > 0 && blocks[b].offset < blocks[b - 1].offset)
            in.fail(QStringLiteral("%1 starts before %2").arg(blocks[b].what(), blocks[b - 1].what()));
    }
    const auto blockData = [&](qsizetype b) {
        // Entries store no lengths, so each comes from the next start: offsets 104, 120 and 120 in
        // a 150-byte file give blocks of 16, 0 and 30 bytes.
        const qsizetype end = b + 1 < blocks.size() ? qsizetype(blocks[b + 1].offset) : in.size();
        return in.slice(blocks[b].offset, end - blocks[b].offset, blocks[b]);
    };
    qsizetype b = 0;
    if (appInfoOffset != 0)
        file.appInfo = blockData(b++);
    if (sortInfoOffset != 0)
        file.sortInfo = blockData(b++);

    // Resources are told apart by type and id, so the unique-id repair further down does not
    // concern them.
    if (resourceDb) {
        file.resources.reserve(count);
        for (int i = 0; i < count; ++i) {
            const qsizetype entry = HeaderSize + qsizetype(i) * entrySize;
            file.resources.append({in.u32(entry), in.u16(entry + 4), blockData(firstEntryBlock + i)});
        }
        return file;
    }

    file.records.reserve(count);
    // Collects the highest id over all records before any is replaced, so that a fresh id cannot
    // collide with a record further down the list. A seed already at the maximum is accepted as
    // long as no record needs a new id.
    quint32 highest = std::min(file.uniqueIdSeed, MaxUniqueId);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = HeaderSize + qsizetype(i) * entrySize;
        const quint8 attr = in.u8(entry + 4);
        PdbRecord record;
        record.attributes = attr & recattr::Flags;
        record.category = attr & recattr::CategoryMask;
        record.uniqueId = in.u24(entry + 5);
        record.data = blockData(firstEntryBlock + i);
        highest = std::max(highest, record.uniqueId);
        file.records.append(std::move(record));
    }
    // Give a fresh id to a record whose id is 0 or repeats an earlier one.
    QSet<quint32> seen;
    seen.reserve(count);
    for (PdbRecord& record : file.records) {
        if (record.uniqueId == 0 || seen.contains(record.uniqueId)) {
            if (highest >= MaxUniqueId)
                in.fail(QStringLiteral("its records repeat unique ids and no free id is left"));
            // The first record with an id keeps it. Ids 5, 0, 5 and 9 with a seed of 7 become 5,
            // 10, 11 and 9, and the seed ends at 11.
            record.uniqueId = ++highest;
        }
        seen.insert(record.uniqueId);
    }
    file.uniqueIdSeed = std::max(file.uniqueIdSeed, highest);
    return file;
}

QByteArray PdbFile::serialize() const {
    const QByteArray nameBytes = cp1252::encode(name);
    // The size test leaves room for the terminating zero. A zero inside the name would cut it
    // short when read back, and the round trip rejects characters that the encoding cannot hold.
    if (nameBytes.size() >= DatabaseNameSize || nameBytes.contains('\0') || cp1252::decode(nameBytes) != name)
        invalid(QStringLiteral("The database name \"%1\" is not up to %2 Windows-1252 characters.")
                    .arg(name)
                    .arg(DatabaseNameSize - 1));
    const bool resourceDb = isResourceDb();
    const qsizetype count = resourceDb ? resources.size() : records.size();
    if ((resourceDb && !records.isEmpty()) || (!resourceDb && !resources.isEmpty()))
        invalid(QStringLiteral("The database \"%1\" mixes records and resources.").arg(name));
    if (count > 0xFFFF)
        invalid(QStringLiteral("The database \"%1\" holds more than 65535 entries.").arg(name));

    // The records are public and may have been edited directly, so the seed written is raised to
    // their highest id if needed; the model's own seed stays as it is.
    quint32 highest = uniqueIdSeed;
    if (!resourceDb) {
        QSet<quint32> seen;
        seen.reserve(count);
        for (const PdbRecord& record : records) {
            // Writing such an id would change the record's identity: parse() replaces 0 and
            // repeats, and the 3-byte field would cut off a larger value.
            if (record.uniqueId == 0 || record.uniqueId > MaxUniqueId || seen.contains(record.uniqueId))
                invalid(QStringLiteral("The database \"%1\" has a record with the unique id %2, which is 0, "
                                       "too large or repeated.")
                            .arg(name)
                            .arg(record.uniqueId));
            // The entry has only four bits for the category, so 16 would be written as 0.
            if (record.category > recattr::CategoryMask)
                invalid(QStringLiteral("The database \"%1\" has a record with category %2.")
                            .arg(name)
                            .arg(record.category));
            seen.insert(record.uniqueId);
            highest = std::max(highest, record.uniqueId);
        }
    }

    const int entrySize = resourceDb ? ResourceEntrySize : RecordEntrySize;
    const qsizetype dataStart = HeaderSize + count * entrySize + GapSize;
    qsizetype total = dataStart + appInfo.size() + sortInfo.size();
    for (const PdbRecord& record : records)
        total += record.data.size();
    for (const PdbResource& resource : resources)
        total += resource.data.size();
    // Checked before anything is written; it also guarantees that every offset below fits its
    // 32-bit field.
    if (total > 0x7FFFFFFF)
        invalid(QStringLiteral("The database \"%1\" is too large.").arg(name));

    QByteArray out;
    out.reserve(total);
    out.append(nameBytes);
    out.append(DatabaseNameSize - nameBytes.size(), '\0');
    putU16(out, attributes);
    putU16(out, version);
    putU32(out, creationTime);
    putU32(out, modificationTime);
    putU32(out, backupTime);
    putU32(out, modificationNumber);
    // Runs along as the position of the next block. With two records the data starts at 78 + 16 +
    // 2 = 96; a 10-byte AppInfo block and no SortInfo put the first record at 106.
    quint32 offset = quint32(dataStart);
    putU32(out, appInfo.isEmpty() ? 0 : offset);
    offset += quint32(appInfo.size());
    putU32(out, sortInfo.isEmpty() ? 0 : offset);
    offset += quint32(sortInfo.size());
    putU32(out, type);
    putU32(out, creator);
    putU32(out, highest);
    // No second record list; parse() refuses a file with anything else here.
    putU32(out, 0);
    putU16(out, quint16(count));
    if (resourceDb) {
        for (const PdbResource& resource : resources) {
            putU32(out, resource.type);
            putU16(out, resource.id);
            putU32(out, offset);
            offset += quint32(resource.data.size());
        }
    } else {
        for (const PdbRecord& record : records) {
            putU32(out, offset);
            // Flags and category share one byte: Dirty (0x40) with category 3 gives 0x43.
            out.append(
                char((record.attributes & recattr::Flags) | (record.category & recattr::CategoryMask)));
            putU24(out, record.uniqueId);
            offset += quint32(record.data.size());
        }
    }
    out.append(GapSize, '\0');
    // The data must follow in the order in which the offsets were handed out above. Of the two
    // lists, at most one holds anything, as checked at the start.
    out.append(appInfo);
    out.append(sortInfo);
    for (const PdbRecord& record : records)
        out.append(record.data);
    for (const PdbResource& resource : resources)
        out.append(resource.data);
    return out;
}

PdbFile PdbFile::load(const QString& path) {
    return parse(fileio::readAll(path, QStringLiteral("Palm database file")), path);
}

void PdbFile::save(const QString& path) const {
    // The bytes are made before writing begins, so a model that breaks the rules throws while the
    // existing file is still untouched.
    fileio::writeAtomically(path, serialize(), QStringLiteral("Palm database file"));
}

quint32 PdbFile::takeUniqueId() {
    // Adding thousands of records must not read every record for each one.
    if (m_idsSeen > records.size())
        m_idsSeen = 0;
    quint32 highest = uniqueIdSeed;
    // When records are added one after another, each call looks only at the one appended since the
    // last call.
    for (qsizetype i = m_idsSeen; i < records.size(); ++i)
        highest = std::max(highest, records[i].uniqueId);
    m_idsSeen = records.size();
    if (highest >= MaxUniqueId)
        throw PalmError(errors::DatabaseFull,
                        QStringLiteral("The database \"%1\" has used up its unique record ids.").arg(name));
    // With a seed of 40 and a newly seen record of id 57, the result is 58.
    uniqueIdSeed = highest + 1;
    return uniqueIdSeed;
}

quint32 PdbFile::addRecord(const QByteArray& data, quint8 category, quint8 attributes) {
    if (category > recattr::CategoryMask)
        invalid(QStringLiteral("The category %1 is outside 0 to 15.").arg(category));
    // The header counts records in 16 bits. Both checks come before the id is taken, so a refused
    // call uses none up.
    if (records.size() >= 0xFFFF)
        throw PalmError(errors::DatabaseFull, QStringLiteral("The database \"%1\" is full.").arg(name));
    PdbRecord record;
    record.uniqueId = takeUniqueId();
    record.category = category;
    // Drops the low four bits, which belong to the category in the file's entry byte.
    record.attributes = attributes & recattr::Flags;
    record.data = data;
    records.append(record);
    return record.uniqueId;
}

std::optional<qsizetype> PdbFile::indexOfRecord(quint32 uniqueId) const {
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].uniqueId == uniqueId)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> PdbFile::indexOfResource(quint32 resourceType, quint16 id) const {
    for (qsizetype i = 0; i < resources.size(); ++i) {
        if (resources[i].type == resourceType && resources[i].id == id)
            return i;
    }
    return std::nullopt;
}

// Replacing keeps the resource's position in the list, and so its place in the file; a new one
// goes to the end.
void PdbFile::setResource(quint32 resourceType, quint16 id, const QByteArray& data) {
    if (const auto index = indexOfResource(resourceType, id))
        resources[*index].data = data;
    else
        resources.append({resourceType, id, data});
}

// The name is not checked until serialize(). The seed starts at 0, so the first record added gets
// id 1, and the backup time stays at 0, meaning never.
PdbFile PdbFile::newDatabase(const QString& name, quint32 creator, quint32 type, bool resourceDb) {
    PdbFile file;
    file.name = name;
    file.creator = creator;
    file.type = type;
    file.attributes = resourceDb ? dbattr::ResourceDb : 0;
    file.creationTime = file.modificationTime = toPalmTime(QDateTime::currentDateTimeUtc());
    return file;
}

} // namespace brevoro::palm
