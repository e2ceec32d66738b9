/*
 * Reads and edits the record databases of a Palm handheld, each kept as one file in a device
 * folder. Opening goes through a process-wide registry, so adapters on the same path share one
 * in-memory copy, its unwritten flag and its last-read position, while each keeps its own
 * iteration position. Edits of records and the AppInfo block check the open mode first, then pass
 * a callback to change(), which either alters the shared copy and marks it unwritten, or saves an
 * altered copy before adopting it. Reads go straight to the shared copy and hand out records by
 * value.
 */
#include "platform/palm/RecordAdapter.h"

#include "platform/palm/CategoryInfo.h"
#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <mutex>

namespace brevoro::palm {

struct RecordAdapter::Shared {
    QString path;
    PdbFile file;
    bool unwritten = false; // changes of deferred adapters that the file does not hold yet
    // The index of the record last read: a sync stores or deletes the record it has just read, and
    // finds it here without scanning the database.
    mutable qsizetype lastRead = -1;

    std::optional<qsizetype> indexOf(qint64 uniqueId) const {
        // The range is tested before the cast below narrows the id: 0x100000001 would otherwise
        // turn into id 1 and match a record nobody asked for.
        if (uniqueId <= 0 || uniqueId > MaxUniqueId)
            return std::nullopt;
        // The remembered position is only a hint. Records may have been removed or the contents
        // replaced since the read, so it counts only while it is in range and still holds the
        // wanted id; otherwise the database is searched.
        if (lastRead >= 0 && lastRead < file.records.size() && file.records[lastRead].uniqueId == uniqueId)
            return lastRead;
        return file.indexOfRecord(quint32(uniqueId));
    }

    // Runs once the last adapter lets go of the database, because the registry holds only weak
    // references.
    ~Shared() {
        if (unwritten)
            qWarning("Changes to the handheld database file \"%s\" were dropped unwritten.",
                     qPrintable(path));
    }
};

namespace {

// One check for the whole process, whichever database is saved; an empty function means that no
// check runs.
RecordAdapter::SaveCheck& saveCheck() {
    static RecordAdapter::SaveCheck check;
    return check;
}

PalmRecord toPalmRecord(const PdbRecord& record, qsizetype index) {
    return {qint64(record.uniqueId), qint32(index), record.category, record.attributes, record.data};
}

// Must run before a category is narrowed to quint8 or used to index the category names: 16 or -1
// would pass through either unnoticed.
void requireCategory(qint32 category) {
    if (category < 0 || category > recattr::CategoryMask)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("The category %1 is outside 0 to 15.").arg(category));
}

// The databases open in this process, one in-memory copy per file: every adapter on the same
// database sees the changes of the others at once, as handles on one handheld database do, and no
// adapter writes back a stale copy over another's change.
class OpenDatabases {
public:
    static OpenDatabases& instance() {
        static OpenDatabases databases;
        return databases;
    }

    std::shared_ptr<RecordAdapter::Shared> open(const QString& path) {
        // The absolute path is the key, so a relative and an absolute spelling of the same file
        // lead to the same copy.
        const QString key = QFileInfo(path).absoluteFilePath();
        // Held through the load as well: two threads opening the same file at once would otherwise
        // each load a copy, and the adapters would no longer share their changes.
        std::lock_guard lock(m_mutex);
        if (auto shared = m_files[key].lock())
            return shared;
        // The temporary Shared is destroyed right after the copy; its unwritten flag is still
        // false, so its destructor gives no warning.
        auto shared =
            std::make_shared<RecordAdapter::Shared>(RecordAdapter::Shared{path, PdbFile::load(path)});
        m_files[key] = shared;
        return shared;
    }

private:
    std::mutex m_mutex;
    // Weak, so that the registry does not keep a database in memory: after its last adapter
    // closes, the next open finds an expired entry and loads the file afresh.
    std::map<QString, std::weak_ptr<RecordAdapter::Shared>> m_files;
};

} // namespace

// Escaping '%' itself keeps two different names from meeting in one file name: "a/b" becomes
// "a%2Fb.pdb", while a database really named "a%2Fb" becomes "a%252Fb.pdb".
QString databaseFilePath(const QString& deviceDir, const QString& name, bool resourceDb) {
    QString fileName;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('%') ||
            (i == 0 && c == QLatin1Char('.')) || c.unicode() < 0x20)
            fileName += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            fileName += c;
    }
    return QDir(deviceDir).filePath(fileName +
                                    (resourceDb ? QStringLiteral(".prc") : QStringLiteral(".pdb")));
}

RecordAdapter::RecordAdapter(QString name, QString path, qint32 mode, WritePolicy writes,
                             std::shared_ptr<Shared> shared)
    : m_name(std::move(name)), m_path(std::move(path)), m_mode(mode), m_writes(writes),
      m_shared(std::move(shared)) {}

RecordAdapter::~RecordAdapter() = default;

void RecordAdapter::setSaveCheck(SaveCheck check) {
    saveCheck() = std::move(check);
}

// Writes the given contents to the database's path without touching the shared copy; callers adopt
// the contents or clear the unwritten flag only after it returns. A check that throws stops the
// write before the file is reached.
void RecordAdapter::save(const PdbFile& contents) const {
    if (saveCheck())
        saveCheck()(m_name, m_shared->path);
    contents.save(m_shared->path);
}

std::unique_ptr<RecordAdapter> RecordAdapter::open(const QString& deviceDir, const QString& name, qint32 mode,
                                                   WritePolicy writes) {
    const QString path = databaseFilePath(deviceDir, name);
    if (!QFileInfo(path).isFile())
        throw PalmError(errors::DatabaseNotFound,
                        QStringLiteral("The handheld holds no database \"%1\" (%2).").arg(name, path));
    std::shared_ptr<Shared> shared = OpenDatabases::instance().open(path);
    // The kind is known only after loading. On this throw the local pointer releases the database
    // again, unless another adapter holds it.
    if (shared->file.isResourceDb())
        throw PalmError(
            errors::DamagedDatabase,
            QStringLiteral("The Palm database file \"%1\" holds resources, not records.").arg(path));
    return std::unique_ptr<RecordAdapter>(new RecordAdapter(name, path, mode, writes, std::move(shared)));
}

std::unique_ptr<RecordAdapter> RecordAdapter::create(const QString& deviceDir, const QString& name,
                                                     const QString& creator, const QString& type, qint32 mode,
                                                     quint16 attributes, quint16 version,
                                                     WritePolicy writes) {
    const QString path = databaseFilePath(deviceDir, name);
    if (QFileInfo::exists(path))
        throw PalmError(errors::DatabaseExists,
                        QStringLiteral("The handheld already holds a database \"%1\".").arg(name));
    PdbFile file = PdbFile::newDatabase(name, fourCC(creator), fourCC(type));
    // The resource bit is masked out whatever the caller passes, since open() refuses a file that
    // carries it.
    file.attributes = attributes & ~dbattr::ResourceDb;
    file.version = version;
    fileio::makeFolder(deviceDir);
    // The file has to exist before the registry is asked for it, because the registry fills the
    // shared copy by loading from the path.
    file.save(path);
    return std::unique_ptr<RecordAdapter>(
        new RecordAdapter(name, path, mode, writes, OpenDatabases::instance().open(path)));
}

const PdbFile& RecordAdapter::file() const {
    return m_shared->file;
}

void RecordAdapter::flush() {
    if (!m_shared->unwritten)
        return;
    // The flag is cleared only after the save: if it throws, the changes still count as unwritten
    // and a later flush() tries again.
    save(m_shared->file);
    m_shared->unwritten = false;
}

bool RecordAdapter::hasUnwrittenChanges() const {
    return m_shared->unwritten;
}

void RecordAdapter::discardChanges() {
    // The iteration restarts even when there is nothing to drop. Only this adapter's position is
    // reset, not that of others on the same database.
    m_next = 0;
    if (!m_shared->unwritten)
        return;
    m_shared->unwritten = false;
    m_shared->file = PdbFile::load(m_shared->path);
}

RecordAdapter::View RecordAdapter::view() const {
    return {m_shared->file, m_shared->unwritten};
}

// Puts the unwritten flag back along with the contents, so changes that were already pending when
// the view was taken are still due for writing afterwards.
void RecordAdapter::restoreView(const View& view) {
    m_shared->file = view.file;
    m_shared->unwritten = view.unwritten;
    m_shared->lastRead = -1;
    m_next = 0;
}

void RecordAdapter::replaceContents(const PdbFile& contents) {
    requireWrite();
    m_next = 0;
    // Saving comes first, so a failed write throws before the shared copy is replaced.
    save(contents);
    m_shared->file = contents;
    m_shared->unwritten = false;
}

// Callbacks must work on the PdbFile they are given, not on file(), as it may be a separate copy.
// That copy has the same record order, so an index looked up beforehand is valid in it.
template <typename Change> void RecordAdapter::change(Change&& apply, bool writeNow) {
    const auto stamp = [](PdbFile& file) {
        file.modificationTime = toPalmTime(QDateTime::currentDateTimeUtc());
        ++file.modificationNumber;
    };
    Shared& shared = *m_shared;
    if (m_writes == WritePolicy::Deferred && !writeNow) {
        // In place: copying the whole database for every record is what made a large sync slow.
        apply(shared.file);
        stamp(shared.file);
        shared.unwritten = true;
        return;
    }
    PdbFile next = shared.file;
    apply(next);
    stamp(next);
    save(next); // the database changes only once the file holds the change
    shared.file = std::move(next);
    // The saved copy was made from the shared one, so it also carried the pending changes of
    // deferred adapters; nothing is left to write.
    shared.unwritten = false;
}

qint32 RecordAdapter::countRecords() const {
    return qint32(file().records.size());
}

PalmRecord RecordAdapter::readRecordAtIndex(qint32 index) const {
    if (index < 0 || index >= file().records.size())
        throw PalmError(errors::RecordNotFound,
                        QStringLiteral("The database \"%1\" has no record number %2 (%3 records).")
                            .arg(m_name)
                            .arg(index)
                            .arg(file().records.size()));
    // Noted for indexOf(), so that a store or delete of this record by its id skips the search.
    // Among the read methods only this one sets it.
    m_shared->lastRead = index;
    return toPalmRecord(file().records[index], index);
}

void RecordAdapter::readRecordAtIndex(qint32 index, qint64& uniqueId, qint32& category, qint32& attributes,
                                      QByteArray& data) const {
    const PalmRecord record = readRecordAtIndex(index);
    uniqueId = record.uniqueId;
    category = record.category;
    attributes = record.attributes;
    data = record.data;
}

PalmRecord RecordAdapter::readRecordById(qint64 uniqueId) const {
    const qsizetype index = requireIndexOf(uniqueId);
    return toPalmRecord(file().records[index], index);
}

void RecordAdapter::prepareReads(qint32 start) {
    // A negative start counts as 0; a start past the end makes the next read return false.
    m_next = std::max(start, 0);
}

bool RecordAdapter::readNextRecord(PalmRecord& record) {
    if (m_next >= file().records.size())
        return false;
    record = toPalmRecord(file().records[m_next], m_next);
    ++m_next;
    return true;
}

// At the end of the database the output arguments keep the values they had.
bool RecordAdapter::readNextRecord(qint64& uniqueId, qint32& index, qint32& category, qint32& attributes,
                                   QByteArray& data) {
    PalmRecord record;
    if (!readNextRecord(record))
        return false;
    uniqueId = record.uniqueId;
    index = record.index;
    category = record.category;
    attributes = record.attributes;
    data = record.data;
    return true;
}

bool RecordAdapter::readNextModifiedRecord(PalmRecord& record) {
    while (m_next < file().records.size()) {
        const PdbRecord& candidate = file().records[m_next];
        // Advanced before the test, so that skipped records are passed too; the index handed out
        // is therefore one less. With record 0 unmarked and record 1 dirty, the call returns index
        // 1 and leaves m_next at 2.
        ++m_next;
        if (candidate.isDirty() || candidate.isDeleted()) {
            record = toPalmRecord(candidate, m_next - 1);
            return true;
        }
    }
    return false;
}

void RecordAdapter::storeRecord(qint64& uniqueId, qint32 category, qint32 attributes,
                                const QByteArray& data) {
    requireWrite();
    requireCategory(category);
    if (uniqueId == 0) {
        quint32 id = 0;
        change([&](PdbFile& file) { id = file.addRecord(data, quint8(category), quint8(attributes)); });
        // Set only after change() has returned, so when the save fails the caller's id is still 0
        // and a retry adds a new record.
        uniqueId = id;
        return;
    }
    const qsizetype index = requireIndexOf(uniqueId);
    change([&](PdbFile& file) {
        PdbRecord& record = file.records[index];
        record.category = quint8(category);
        // The low bits are dropped, as the category is kept in its own field: 0x85 is stored as
        // 0x80.
        record.attributes = quint8(attributes) & recattr::Flags;
        record.data = data;
    });
}

void RecordAdapter::deleteRecordById(qint64 uniqueId) {
    requireWrite();
    const PdbFile& current = file();
    const auto index = m_shared->indexOf(uniqueId);
    if (!index) {
        // Ids are never given out twice, so an id at or below the seed was a record of this database
        // that is gone already.
        if (uniqueId > 0 && uniqueId <= qint64(current.uniqueIdSeed))
            return;
        throw PalmError(
            errors::RecordNotFound,
            QStringLiteral("The database \"%1\" has no record with the id %2.").arg(m_name).arg(uniqueId));
    }
    // A record already marked causes no new modification stamp and no write.
    if (current.records[*index].isDeleted())
        return;
    change([&](PdbFile& file) { file.records[*index].attributes |= recattr::Delete; });
}

void RecordAdapter::purgeRecordSet(qint32 kind, qint32 category) {
    requireWrite();
    if (kind != purge::All && kind != purge::Deleted)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("There is no purge of the kind %1.").arg(kind));
    // 255 means every category and lies outside 0 to 15, so it has to bypass the range check.
    if (category != purge::AllCategories)
        requireCategory(category);
    const auto drop = [&](const PdbRecord& record) {
        const bool inCategory = category == purge::AllCategories || record.category == category;
        return inCategory && (kind == purge::All || record.isDeleted());
    };
    // Removal shifts the records behind it, so an old iteration position could skip some of them.
    m_next = 0;
    const auto& records = file().records;
    // Looks for a match first, so that a purge that would remove nothing neither stamps nor writes
    // the database.
    if (std::any_of(records.begin(), records.end(), drop))
        change([&](PdbFile& file) { file.records.removeIf(drop); });
}

void RecordAdapter::settleChanges() {
    requireWrite();
    m_next = 0;
    change(
        [](PdbFile& file) {
            // Removal comes first, so the loop below visits only the records that stay and clears
            // their dirty bit, leaving the other attributes alone.
            file.records.removeIf([](const PdbRecord& record) { return record.isDeleted(); });
            for (PdbRecord& record : file.records)
                record.attributes &= ~recattr::Dirty;
            file.backupTime = toPalmTime(QDateTime::currentDateTimeUtc());
        },
        true);
}

void RecordAdapter::setAppInfoBlock(const QByteArray& block) {
    requireWrite();
    change([&](PdbFile& file) { file.appInfo = block; });
}

QStringList RecordAdapter::categoryNames() const {
    const CategoryInfo info = CategoryInfo::parse(file().appInfo);
    return QStringList(info.names.begin(), info.names.end());
}

void RecordAdapter::setCategoryName(qint32 category, const QString& name) {
    requireWrite();
    requireCategory(category);
    if (name.size() >= CategoryInfo::NameSize)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("The category name \"%1\" is longer than 15 characters.").arg(name));
    // The whole block is parsed and only this category's entry altered, so the other names are
    // carried over when it is written back.
    CategoryInfo info = CategoryInfo::parse(file().appInfo);
    info.names[category] = name;
    // A category that has no id yet takes its own number: naming category 5 while lastUniqueId is
    // 3 gives it id 5 and raises lastUniqueId to 5. Category 0 may keep the id 0.
    if (info.ids[category] == 0 && category != 0) {
        info.ids[category] = quint8(category);
        info.lastUniqueId = std::max(info.lastUniqueId, quint8(category));
    }
    change([&](PdbFile& file) { info.writeInto(file.appInfo); });
}

void RecordAdapter::requireWrite() const {
    // Tests the write bit alone: the default mode 0xD0 contains 0x40 and passes, 0x80 does not.
    if (!(m_mode & openmode::Write))
        throw PalmError(errors::ReadOnly,
                        QStringLiteral("The database \"%1\" is open for reading only.").arg(m_name));
}

qsizetype RecordAdapter::requireIndexOf(qint64 uniqueId) const {
    const auto index = m_shared->indexOf(uniqueId);
    if (!index)
        throw PalmError(
            errors::RecordNotFound,
            QStringLiteral("The database \"%1\" has no record with the id %2.").arg(m_name).arg(uniqueId));
    return *index;
}

} // namespace brevoro::palm
