/*
 * Edits the database files and the saved preferences of one device folder. Record changes load the
 * whole file, alter it in memory and save it as the last step, so an error before that leaves the
 * file on disk as it was. Field values become record bytes through a RecordKind, and preferences
 * become a block through the prefblock functions. The object keeps nothing but the folder path, so
 * a call works on what is on disk at that moment.
 */
#include "handheld/palmdb/HandheldDevice.h"

#include "handheld/palmdb/PalmPreferencesBlock.h"
#include "platform/palm/AppPreferences.h"
#include "platform/palm/Cp1252.h"
#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"

#include <QDir>
#include <QFileInfo>

namespace brevoro::palm {

namespace {
const QString Creator = QStringLiteral("Zvek");
constexpr quint16 PreferenceId = 3;
constexpr quint16 VersionResourceId = 1000;

QString attributeText(quint8 attributes) {
    QStringList names;
    if (attributes & recattr::Delete)
        names << QStringLiteral("delete");
    if (attributes & recattr::Dirty)
        names << QStringLiteral("dirty");
    if (attributes & recattr::Busy)
        names << QStringLiteral("busy");
    if (attributes & recattr::Secret)
        names << QStringLiteral("secret");
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

qsizetype requireRecord(const PdbFile& file, const QString& database, qint64 uniqueId) {
    // The range is tested on the 64-bit id before the cast, because 4294967297 would otherwise
    // shrink to 1 and select another record.
    const auto index =
        uniqueId > 0 && uniqueId <= MaxUniqueId ? file.indexOfRecord(quint32(uniqueId)) : std::nullopt;
    if (!index)
        throw PalmError(
            errors::RecordNotFound,
            QStringLiteral("The database \"%1\" holds no record %2.").arg(database).arg(uniqueId));
    return *index;
}

// Checks the wide value before narrowing it, so 256 is refused instead of turning into category 0.
quint8 requireCategory(qint32 category) {
    if (category < 0 || category > 15)
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("A category lies in 0..15, not %1.").arg(category));
    return quint8(category);
}

void appendFields(QString& out, const FieldValues& fields) {
    for (const auto& [name, value] : fields)
        out += QStringLiteral("  %1=%2\n").arg(name, value);
}
} // namespace

// Databases are made and reported in this order. EMCalcDocumentation has no entry in makeKinds, so
// dump shows its records in hexadecimal.
QStringList applicationDatabaseNames() {
    return {QStringLiteral("Patients"),
            QStringLiteral("Visits"),
            QStringLiteral("Charge"),
            QStringLiteral("Preference"),
            QStringLiteral("EMIcd9_Zvek"),
            QStringLiteral("FavCPT_Codes_Zvek"),
            QStringLiteral("EMCalcDocumentation")};
}

QString HandheldDevice::pathOf(const QString& database) const {
    return databaseFilePath(m_deviceDir, database);
}

PdbFile HandheldDevice::load(const QString& database) const {
    const QString path = pathOf(database);
    if (!QFileInfo::exists(path))
        throw PalmError(errors::DatabaseNotFound,
                        QStringLiteral("The handheld holds no database \"%1\" (%2).").arg(database, path));
    return PdbFile::load(path);
}

void HandheldDevice::createDatabase(const QString& name, const QString& creator, const QString& type) const {
    // The handheld's folder as the sync host makes it: the owner's alone.
    fileio::makeFolder(m_deviceDir);
    RecordAdapter::create(m_deviceDir, name, creator, type);
}

QStringList HandheldDevice::createApplicationDatabases() const {
    QStringList made;
    for (const QString& name : applicationDatabaseNames()) {
        if (QFileInfo::exists(pathOf(name)))
            continue;
        createDatabase(name);
        made << name;
    }
    const AppPreferences preferences(m_deviceDir);
    // The fetch serves as an existence test and its bytes are dropped. Default settings are stored
    // for PreferenceNotFound alone; other errors are passed on, so a block that exists but cannot
    // be read is not overwritten.
    try {
        preferences.fetch(Creator, PreferenceId);
    } catch (const BrevoroError& e) {
        if (e.number() != errors::PreferenceNotFound)
            throw;
        preferences.store(Creator, PreferenceId, prefblock::build(conduit::clsPalmPrefrences{}));
        made << AppPreferences::savedDatabaseName();
    }
    return made;
}

qint64 HandheldDevice::addRecord(const RecordKind& kind, const QString& database, const FieldValues& values,
                                 qint32 category) const {
    const QString name = database.isEmpty() ? kind.databaseName() : database;
    PdbFile file = load(name);
    // Empty existing bytes make apply start from a default record, so fields not named in values
    // keep the record class's defaults.
    const quint32 id = file.addRecord(kind.apply({}, values), requireCategory(category), recattr::Dirty);
    file.save(pathOf(name));
    return id;
}

void HandheldDevice::changeRecord(const RecordKind& kind, const QString& database, qint64 uniqueId,
                                  const FieldValues& values, std::optional<qint32> category) const {
    const QString name = database.isEmpty() ? kind.databaseName() : database;
    PdbFile file = load(name);
    // This must be a reference: the changes below have to reach the record inside file, which is
    // what gets saved.
    PdbRecord& record = file.records[requireRecord(file, name, uniqueId)];
    record.data = kind.apply(record.data, values);
    // Adding the bit keeps the marks already set, so a secret record stays secret.
    record.attributes |= recattr::Dirty;
    // No category means the record keeps its own, which differs from passing 0: that moves the
    // record to category 0.
    if (category)
        record.category = requireCategory(*category);
    file.save(pathOf(name));
}

void HandheldDevice::deleteRecord(const QString& database, qint64 uniqueId) const {
    PdbFile file = load(database);
    // The bytes stay untouched and dump still lists the record; one without earlier marks then
    // shows "delete,dirty".
    file.records[requireRecord(file, database, uniqueId)].attributes |= recattr::Delete | recattr::Dirty;
    file.save(pathOf(database));
}

QString HandheldDevice::dump(const QString& database) const {
    const PdbFile file = load(database);
    const RecordKind* kind = recordKindForDatabase(database);
    QString out = QStringLiteral("Database \"%1\" creator %2 type %3, %4 record(s)\n")
                      .arg(file.name, fourCCText(file.creator), fourCCText(file.type))
                      .arg(file.records.size());
    for (qsizetype i = 0; i < file.records.size(); ++i) {
        const PdbRecord& record = file.records[i];
        out += QStringLiteral("#%1 id=%2 category=%3 attributes=%4\n")
                   .arg(i)
                   .arg(record.uniqueId)
                   .arg(record.category)
                   .arg(attributeText(record.attributes));
        if (!kind) {
            out += QStringLiteral("  bytes=%1\n").arg(QString::fromLatin1(record.data.toHex(' ')));
            continue;
        }
        // A new list for each record keeps one record's problems from being repeated under the
        // next. A damaged record still shows its fields, followed by the problems.
        QStringList problems;
        appendFields(out, kind->describe(record.data, problems));
        for (const QString& problem : problems)
            out += QStringLiteral("  ! %1\n").arg(problem);
    }
    return out;
}

void HandheldDevice::setPreferences(const FieldValues& values) const {
    const AppPreferences preferences(m_deviceDir);
    // These defaults stand when no block exists yet, so the first assignment creates one. A short
    // block supplies the fields it holds, and build then writes the full length.
    conduit::clsPalmPrefrences current;
    try {
        current = conduit::clsPalmPrefrences::Parse(preferences.fetch(Creator, PreferenceId)).record;
    } catch (const BrevoroError& e) {
        if (e.number() != errors::PreferenceNotFound)
            throw;
    }
    // apply throws on a bad assignment before store runs, so either the whole set of values is
    // saved or none of it.
    preferences.store(Creator, PreferenceId, prefblock::build(prefblock::apply(current, values)));
}

QString HandheldDevice::dumpPreferences() const {
    // A missing block is an error here, unlike in setPreferences. The size shown is that of the
    // stored block, which can exceed the length that Parse reads.
    const QByteArray block = AppPreferences(m_deviceDir).fetch(Creator, PreferenceId);
    const auto parsed = conduit::clsPalmPrefrences::Parse(block);
    QString out =
        QStringLiteral("Preference %1 %2, %3 byte(s)\n").arg(Creator).arg(PreferenceId).arg(block.size());
    appendFields(out, prefblock::describe(parsed.record));
    for (const auto& e : parsed.errors)
        out += QStringLiteral("  ! %1.%2: %3\n").arg(e.module, e.procedure, e.description);
    return out;
}

void writeApplicationFile(const QString& path, const QString& version) {
    PdbFile file = PdbFile::newDatabase(QStringLiteral("Brevoro"), fourCC(Creator),
                                        fourCC(QStringLiteral("appl")), true);
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    // The header takes just the number before the first dot, so "3.10" gives 3. Text that is no
    // number or does not fit 16 bits gives 1, while the resource below holds the full text either
    // way.
    file.version = ok && major >= 0 && major <= 0xFFFF ? quint16(major) : 1;
    file.setResource(fourCC(QStringLiteral("tver")), VersionResourceId, cp1252::encode(version) + '\0');
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists, so an existing folder is no error.
    if (!QDir().mkpath(info.absolutePath()))
        throw PalmError(errors::WriteFailed,
                        QStringLiteral("The folder of \"%1\" cannot be made.").arg(path));
    file.save(path);
}

} // namespace brevoro::palm
