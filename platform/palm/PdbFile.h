#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brevoro::palm {

// Record attribute bits (the high nibble of a record entry's attribute byte; the low nibble is the
// record's category, 0 to 15).
namespace recattr {
inline constexpr quint8 Delete = 0x80; // deleted on the handheld (or by a conduit), kept until settled
inline constexpr quint8 Dirty = 0x40;  // changed on the handheld since the last HotSync
inline constexpr quint8 Busy = 0x20;   // locked by an application
inline constexpr quint8 Secret = 0x10; // private record
inline constexpr quint8 Flags = 0xF0;
inline constexpr quint8 CategoryMask = 0x0F;
} // namespace recattr

// Database header attribute bits that this library interprets.
namespace dbattr {
inline constexpr quint16 ResourceDb = 0x0001; // a resource database (.prc)
inline constexpr quint16 Backup = 0x0008;
} // namespace dbattr

// Largest unique id that fits the 3-byte field.
inline constexpr quint32 MaxUniqueId = 0xFFFFFF;
// Length of the database name field in the header, terminating zero byte included.
inline constexpr int DatabaseNameSize = 32;
inline constexpr int HeaderSize = 78;
inline constexpr int RecordEntrySize = 8;
inline constexpr int ResourceEntrySize = 10;

struct PdbRecord {
    quint8 attributes = 0; // recattr::Flags bits only
    quint8 category = 0;   // 0..15
    quint32 uniqueId = 0;  // 1..MaxUniqueId
    QByteArray data;

    bool isDeleted() const { return attributes & recattr::Delete; }
    bool isDirty() const { return attributes & recattr::Dirty; }
    bool operator==(const PdbRecord&) const = default;
};

struct PdbResource {
    quint32 type = 0; // four characters, big-endian ('Zvek' = 0x5A76656B)
    quint16 id = 0;
    QByteArray data;
    bool operator==(const PdbResource&) const = default;
};

// Four-character codes (creator, type) as the header stores them. `fourCC` throws PalmError
// (InvalidArgument) unless the text is exactly four Windows-1252 characters.
quint32 fourCC(const QString& text);
QString fourCCText(quint32 code);

// Header times are unsigned seconds since 1904-01-01 00:00:00. 0 means "never" (an invalid QDateTime).
QDateTime fromPalmTime(quint32 seconds);
quint32 toPalmTime(const QDateTime& time); // clamps to the representable range; invalid -> 0

// One Palm database file (.pdb record database or .prc resource database) in memory: the header,
// the AppInfo and SortInfo blocks byte for byte, and the records or resources in file order.
class PdbFile {
public:
    QString name;           // up to 31 Windows-1252 characters
    quint16 attributes = 0; // header attributes (dbattr)
    quint16 version = 0;
    quint32 creationTime = 0; // Palm seconds (see fromPalmTime)
    quint32 modificationTime = 0;
    quint32 backupTime = 0;
    quint32 modificationNumber = 0;
    quint32 type = 0;
    quint32 creator = 0;
    quint32 uniqueIdSeed = 0;     // the highest unique id ever given out in this file
    QByteArray appInfo;           // empty: no AppInfo block
    QByteArray sortInfo;          // empty: no SortInfo block
    QList<PdbRecord> records;     // record databases
    QList<PdbResource> resources; // resource databases

    bool isResourceDb() const { return attributes & dbattr::ResourceDb; }

    // Parses a whole file. `fileName` only names the file in error messages. Throws PalmError
    // (DamagedDatabase) for anything that is not a well-formed file; never reads outside `bytes`.
    // Records whose unique id is 0 or repeats an earlier record's get fresh ids (as Palm OS does when a
    // database is installed), so a parsed file always satisfies the unique-id rules.
    static PdbFile parse(QByteArrayView bytes, const QString& fileName);

    // The file's bytes. Throws PalmError (InvalidArgument) for a model that breaks the rules: name too
    // long or not encodable, category above 15, unique id 0, repeated or above MaxUniqueId, too many
    // records.
    QByteArray serialize() const;

    // Reads and parses a file; PalmError ReadFailed/DamagedDatabase naming the file.
    static PdbFile load(const QString& path);
    // Writes to a temporary file in the same folder and renames it into place (QSaveFile).
    // PalmError WriteFailed naming the file.
    void save(const QString& path) const;

    // A unique id not used before in this file (above every existing id and uniqueIdSeed); advances
    // uniqueIdSeed. Throws PalmError (DatabaseFull) once MaxUniqueId is used up.
    quint32 takeUniqueId();

    // Appends a record with a fresh unique id and returns that id.
    quint32 addRecord(const QByteArray& data, quint8 category = 0, quint8 attributes = 0);
    // Index of the record with that unique id.
    std::optional<qsizetype> indexOfRecord(quint32 uniqueId) const;
    // Index of the resource (type, id).
    std::optional<qsizetype> indexOfResource(quint32 type, quint16 id) const;
    // Sets (replaces or appends) a resource.
    void setResource(quint32 type, quint16 id, const QByteArray& data);

    // A new, empty record database (or resource database) with times set to now.
    static PdbFile newDatabase(const QString& name, quint32 creator, quint32 type, bool resourceDb = false);

private:
    // How many leading records takeUniqueId() has seen: their ids are at most uniqueIdSeed (parse()
    // and addRecord() keep it so), and only the records after them need a look. A list that shrank is
    // looked at again whole.
    mutable qsizetype m_idsSeen = 0;
};

} // namespace brevoro::palm
