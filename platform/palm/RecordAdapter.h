#pragma once

#include "platform/palm/PdbFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace brevoro::palm {

// Open modes. The conduit opens every database with ModeReadWrite (208 = read, write, show secret).
namespace openmode {
inline constexpr qint32 Read = 0x80;
inline constexpr qint32 Write = 0x40;
inline constexpr qint32 Exclusive = 0x20;
inline constexpr qint32 ShowSecret = 0x10;
inline constexpr qint32 ReadWrite = Read | Write | ShowSecret; // 208
} // namespace openmode

// Kinds of PurgeRecordSet.
namespace purge {
inline constexpr qint32 All = 0;     // every record of the selected categories
inline constexpr qint32 Deleted = 1; // only records marked deleted; a live record is never dropped
inline constexpr qint32 AllCategories = 255;
} // namespace purge

// The file that holds the database `name` in a device folder: <deviceDir>/<name>.pdb (or .prc).
// '/', '\\' and '%' in the name, and a leading '.', are written as %XX.
QString databaseFilePath(const QString& deviceDir, const QString& name, bool resourceDb = false);

// One record as the record adapter hands it out.
struct PalmRecord {
    qint64 uniqueId = 0;   // 1..0xFFFFFF; 0 asks StoreRecord for a new record
    qint32 index = -1;     // position in the database when read
    qint32 category = 0;   // 0..15
    qint32 attributes = 0; // recattr bits: 0x80 delete, 0x40 dirty, 0x20 busy, 0x10 secret
    QByteArray data;

    bool isDeleted() const { return attributes & recattr::Delete; }
    bool isDirty() const { return attributes & recattr::Dirty; }
};

// When an adapter's changes reach the file. Either way the file is replaced whole, through a temporary
// file renamed into place, so it holds the old contents or the new ones, never a part.
enum class WritePolicy {
    // Every change is written at once, as the handheld would hold it after each call.
    Immediate,
    // Changes are held in memory and written only by flush(), settleChanges() or replaceContents(): a
    // sync that changes thousands of records writes each file a few times, not once per record, and
    // decides itself when the handheld may learn of a change. Changes not written when the last adapter
    // on the database closes are dropped.
    Deferred,
};

// One open record database of a handheld. Adapters open on the same database in one process share
// its state (each keeps its own iteration position), so a reader sees every change at once, written
// to the file or not yet.
//
// Deleting keeps the record in place, marked deleted, so the indices of the other records stay as
// they were while a loop reads by index and stores and deletes; SettleChanges (or a purge) removes the
// marked records. Errors are PalmError.
class RecordAdapter {
public:
    // Opens <deviceDir>/<name>.pdb. PalmError DatabaseNotFound (0x80042010) when the handheld holds
    // no such database, DamagedDatabase when the file does not parse.
    static std::unique_ptr<RecordAdapter> open(const QString& deviceDir, const QString& name,
                                               qint32 mode = openmode::ReadWrite,
                                               WritePolicy writes = WritePolicy::Immediate);
    // Creates an empty record database and opens it. PalmError DatabaseExists when it is there already.
    static std::unique_ptr<RecordAdapter>
    create(const QString& deviceDir, const QString& name, const QString& creator,
           const QString& type = QStringLiteral("Data"), qint32 mode = openmode::ReadWrite,
           quint16 attributes = 0, quint16 version = 1, WritePolicy writes = WritePolicy::Immediate);
    // Writes nothing: a deferred change reaches the file only through an explicit, checked write.
    ~RecordAdapter();
    RecordAdapter(const RecordAdapter&) = delete;
    RecordAdapter& operator=(const RecordAdapter&) = delete;

    const QString& name() const { return m_name; }
    const QString& filePath() const { return m_path; }
    qint32 mode() const { return m_mode; }
    WritePolicy writePolicy() const { return m_writes; }
    // The database as the adapters hold it (header, AppInfo, records), changes not yet written included.
    const PdbFile& file() const;

    // Writes the changes of every adapter on this database that the file does not hold yet. PalmError
    // WriteFailed; the changes then stay pending.
    void flush();
    // Whether the database holds changes that are not in the file yet.
    bool hasUnwrittenChanges() const;
    // Drops the changes that the file does not hold yet, for every adapter on this database: the
    // database is again what its file holds. PalmError ReadFailed/DamagedDatabase when the file cannot be
    // read back (the changes are dropped all the same).
    void discardChanges();
    // What every adapter on this database sees, unwritten changes included. A caller that may undo a
    // group of its own deferred changes takes it before them and puts it back with restoreView(); the
    // file is not touched either way.
    struct View {
        PdbFile file;
        bool unwritten = false;
    };
    View view() const;
    void restoreView(const View& view);
    // Writes `contents` as the database's file and makes it what every adapter on the database sees.
    // PalmError WriteFailed leaves both the file and the adapters' view as they were.
    void replaceContents(const PdbFile& contents);

    // A check that runs before every write of a database's file and may refuse it by throwing (a
    // PalmError WriteFailed, say): tests make a chosen handheld database fail to save with it. Null to
    // remove.
    using SaveCheck = std::function<void(const QString& databaseName, const QString& path)>;
    static void setSaveCheck(SaveCheck check);

    // Number of records, those marked deleted but not yet settled included.
    qint32 countRecords() const;

    // The record at `index` (0 .. count-1), a record marked deleted included (its data kept until
    // settled). PalmError RecordNotFound for an index out of range.
    PalmRecord readRecordAtIndex(qint32 index) const;
    void readRecordAtIndex(qint32 index, qint64& uniqueId, qint32& category, qint32& attributes,
                           QByteArray& data) const;
    // PalmError RecordNotFound when there is no record with that id.
    PalmRecord readRecordById(qint64 uniqueId) const;

    // Iteration: prepareReads(start) sets the next index; readNextRecord hands out the records from
    // there in index order; readNextModifiedRecord only those marked dirty or deleted. Both return
    // false at the end.
    void prepareReads(qint32 start = 0);
    bool readNextRecord(PalmRecord& record);
    bool readNextRecord(qint64& uniqueId, qint32& index, qint32& category, qint32& attributes,
                        QByteArray& data);
    bool readNextModifiedRecord(PalmRecord& record);

    // Writes a record. uniqueId 0 appends a new record and sets uniqueId to its new id; an existing
    // id replaces that record in place (data, category and attributes as given; a record marked
    // deleted comes back). Attributes keep only the four flag bits. PalmError InvalidArgument for a
    // category outside 0..15, RecordNotFound for an id that the database does not hold.
    void storeRecord(qint64& uniqueId, qint32 category, qint32 attributes, const QByteArray& data);

    // Marks the record deleted; it keeps its index until settled. Deleting a record already marked,
    // or one already removed from this database, is no error. PalmError RecordNotFound for an id
    // that this database never gave out.
    void deleteRecordById(qint64 uniqueId);

    // Removes records now: kind purge::All every record of the category, purge::Deleted only those
    // marked deleted. `category` 255 means every category. Resets the iteration.
    void purgeRecordSet(qint32 kind, qint32 category = purge::AllCategories);

    // The end of a sync: removes the records marked deleted and clears the dirty mark of the others.
    // Writes the file whatever the write policy.
    void settleChanges();

    // The AppInfo block, byte for byte.
    QByteArray appInfoBlock() const { return file().appInfo; }
    void setAppInfoBlock(const QByteArray& block);

    // Category names kept in the AppInfo block in the standard layout (CategoryInfo). Empty names for
    // a database without such a block.
    QStringList categoryNames() const;
    // Sets one name (0..15, at most 15 characters); makes a standard block when there is none.
    void setCategoryName(qint32 category, const QString& name);

    struct Shared; // the database as every adapter open on the same file sees it

private:
    RecordAdapter(QString name, QString path, qint32 mode, WritePolicy writes,
                  std::shared_ptr<Shared> shared);
    void requireWrite() const;
    // Applies a change that validates its arguments before it alters anything; `writeNow` writes the
    // file whatever the policy.
    template <typename Change> void change(Change&& apply, bool writeNow = false);
    qsizetype requireIndexOf(qint64 uniqueId) const;
    void save(const PdbFile& contents) const;

    QString m_name;
    QString m_path;
    qint32 m_mode;
    WritePolicy m_writes;
    std::shared_ptr<Shared> m_shared;
    qint32 m_next = 0;
};

} // namespace brevoro::palm
