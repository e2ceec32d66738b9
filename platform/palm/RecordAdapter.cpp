#include "platform/palm/RecordAdapter.h"

#include "platform/palm/CategoryInfo.h"
#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <mutex>

namespace brevoro::palm {

namespace {

PalmRecord toPalmRecord(const PdbRecord& record, qsizetype index) {
    return {qint64(record.uniqueId), qint32(index), record.category, record.attributes, record.data};
}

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

    std::shared_ptr<PdbFile> open(const QString& path) {
        const QString key = QFileInfo(path).absoluteFilePath();
        std::lock_guard lock(m_mutex);
        if (auto file = m_files[key].lock())
            return file;
        auto file = std::make_shared<PdbFile>(PdbFile::load(path));
        m_files[key] = file;
        return file;
    }

private:
    std::mutex m_mutex;
    std::map<QString, std::weak_ptr<PdbFile>> m_files;
};

} // namespace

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

RecordAdapter::RecordAdapter(QString name, QString path, qint32 mode, std::shared_ptr<PdbFile> file)
    : m_name(std::move(name)), m_path(std::move(path)), m_mode(mode), m_file(std::move(file)) {}

std::unique_ptr<RecordAdapter> RecordAdapter::open(const QString& deviceDir, const QString& name,
                                                   qint32 mode) {
    const QString path = databaseFilePath(deviceDir, name);
    if (!QFileInfo(path).isFile())
        throw PalmError(errors::DatabaseNotFound,
                        QStringLiteral("The handheld holds no database \"%1\" (%2).").arg(name, path));
    std::shared_ptr<PdbFile> file = OpenDatabases::instance().open(path);
    if (file->isResourceDb())
        throw PalmError(
            errors::DamagedDatabase,
            QStringLiteral("The Palm database file \"%1\" holds resources, not records.").arg(path));
    return std::unique_ptr<RecordAdapter>(new RecordAdapter(name, path, mode, std::move(file)));
}

std::unique_ptr<RecordAdapter> RecordAdapter::create(const QString& deviceDir, const QString& name,
                                                     const QString& creator, const QString& type, qint32 mode,
                                                     quint16 attributes, quint16 version) {
    const QString path = databaseFilePath(deviceDir, name);
    if (QFileInfo::exists(path))
        throw PalmError(errors::DatabaseExists,
                        QStringLiteral("The handheld already holds a database \"%1\".").arg(name));
    PdbFile file = PdbFile::newDatabase(name, fourCC(creator), fourCC(type));
    file.attributes = attributes & ~dbattr::ResourceDb;
    file.version = version;
    fileio::makeFolder(deviceDir);
    file.save(path);
    return std::unique_ptr<RecordAdapter>(
        new RecordAdapter(name, path, mode, OpenDatabases::instance().open(path)));
}

qint32 RecordAdapter::countRecords() const {
    return qint32(m_file->records.size());
}

PalmRecord RecordAdapter::readRecordAtIndex(qint32 index) const {
    if (index < 0 || index >= m_file->records.size())
        throw PalmError(errors::RecordNotFound,
                        QStringLiteral("The database \"%1\" has no record number %2 (%3 records).")
                            .arg(m_name)
                            .arg(index)
                            .arg(m_file->records.size()));
    return toPalmRecord(m_file->records[index], index);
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
    return toPalmRecord(m_file->records[index], index);
}

void RecordAdapter::prepareReads(qint32 start) {
    m_next = std::max(start, 0);
}

bool RecordAdapter::readNextRecord(PalmRecord& record) {
    if (m_next >= m_file->records.size())
        return false;
    record = toPalmRecord(m_file->records[m_next], m_next);
    ++m_next;
    return true;
}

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
    while (m_next < m_file->records.size()) {
        const PdbRecord& candidate = m_file->records[m_next];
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
    PdbFile next = *m_file;
    if (uniqueId == 0) {
        const quint32 id = next.addRecord(data, quint8(category), quint8(attributes));
        commit(std::move(next));
        uniqueId = id;
        return;
    }
    PdbRecord& record = next.records[requireIndexOf(uniqueId)];
    record.category = quint8(category);
    record.attributes = quint8(attributes) & recattr::Flags;
    record.data = data;
    commit(std::move(next));
}

void RecordAdapter::deleteRecordById(qint64 uniqueId) {
    requireWrite();
    const auto index =
        uniqueId > 0 && uniqueId <= MaxUniqueId ? m_file->indexOfRecord(quint32(uniqueId)) : std::nullopt;
    if (!index) {
        // Ids are never given out twice, so an id at or below the seed was a record of this database
        // that is gone already.
        if (uniqueId > 0 && uniqueId <= qint64(m_file->uniqueIdSeed))
            return;
        throw PalmError(
            errors::RecordNotFound,
            QStringLiteral("The database \"%1\" has no record with the id %2.").arg(m_name).arg(uniqueId));
    }
    if (m_file->records[*index].isDeleted())
        return;
    PdbFile next = *m_file;
    next.records[*index].attributes |= recattr::Delete;
    commit(std::move(next));
}

void RecordAdapter::purgeRecordSet(qint32 kind, qint32 category) {
    requireWrite();
    if (kind != purge::All && kind != purge::Deleted)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("There is no purge of the kind %1.").arg(kind));
    if (category != purge::AllCategories)
        requireCategory(category);
    const auto drop = [&](const PdbRecord& record) {
        const bool inCategory = category == purge::AllCategories || record.category == category;
        return inCategory && (kind == purge::All || record.isDeleted());
    };
    m_next = 0;
    PdbFile next = *m_file;
    if (next.records.removeIf(drop) > 0)
        commit(std::move(next));
}

void RecordAdapter::settleChanges() {
    requireWrite();
    PdbFile next = *m_file;
    next.records.removeIf([](const PdbRecord& record) { return record.isDeleted(); });
    for (PdbRecord& record : next.records)
        record.attributes &= ~recattr::Dirty;
    next.backupTime = toPalmTime(QDateTime::currentDateTimeUtc());
    m_next = 0;
    commit(std::move(next));
}

void RecordAdapter::setAppInfoBlock(const QByteArray& block) {
    requireWrite();
    PdbFile next = *m_file;
    next.appInfo = block;
    commit(std::move(next));
}

QStringList RecordAdapter::categoryNames() const {
    const CategoryInfo info = CategoryInfo::parse(m_file->appInfo);
    return QStringList(info.names.begin(), info.names.end());
}

void RecordAdapter::setCategoryName(qint32 category, const QString& name) {
    requireWrite();
    requireCategory(category);
    if (name.size() >= CategoryInfo::NameSize)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("The category name \"%1\" is longer than 15 characters.").arg(name));
    CategoryInfo info = CategoryInfo::parse(m_file->appInfo);
    info.names[category] = name;
    if (info.ids[category] == 0 && category != 0) {
        info.ids[category] = quint8(category);
        info.lastUniqueId = std::max(info.lastUniqueId, quint8(category));
    }
    PdbFile next = *m_file;
    info.writeInto(next.appInfo);
    commit(std::move(next));
}

void RecordAdapter::requireWrite() const {
    if (!(m_mode & openmode::Write))
        throw PalmError(errors::ReadOnly,
                        QStringLiteral("The database \"%1\" is open for reading only.").arg(m_name));
}

void RecordAdapter::commit(PdbFile next) {
    next.modificationTime = toPalmTime(QDateTime::currentDateTimeUtc());
    ++next.modificationNumber;
    next.save(m_path); // the adapter changes only once the file holds the change
    *m_file = std::move(next);
}

qsizetype RecordAdapter::requireIndexOf(qint64 uniqueId) const {
    const auto index =
        uniqueId > 0 && uniqueId <= MaxUniqueId ? m_file->indexOfRecord(quint32(uniqueId)) : std::nullopt;
    if (!index)
        throw PalmError(
            errors::RecordNotFound,
            QStringLiteral("The database \"%1\" has no record with the id %2.").arg(m_name).arg(uniqueId));
    return *index;
}

} // namespace brevoro::palm
