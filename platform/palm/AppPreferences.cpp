/*
 * Reads and writes single preference blocks in a database file on disk. Both methods turn the
 * creator into a resource type first, so a bad creator fails before any file is touched, then pick
 * the saved or unsaved database. Nothing is cached: each call loads the file anew, and a store
 * writes the whole database back.
 */
#include "platform/palm/AppPreferences.h"

#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"

#include <QFileInfo>

namespace brevoro::palm {

namespace {
// Creator and type of the preference databases on a Palm OS handheld.
const QString PreferencesCreator = QStringLiteral("psys");
const QString PreferencesType = QStringLiteral("pref");
} // namespace

QByteArray AppPreferences::fetch(const QString& creator, quint16 id, bool saved) const {
    const quint32 type = fourCC(creator);
    const QString name = saved ? savedDatabaseName() : unsavedDatabaseName();
    const QString path = databaseFilePath(m_deviceDir, name, true);
    if (QFileInfo(path).isFile()) {
        const PdbFile file = PdbFile::load(path);
        // A database without this block falls through to the same error as a missing database.
        if (const auto index = file.indexOfResource(type, id))
            return file.resources[*index].data;
    }
    throw PalmError(
        errors::PreferenceNotFound,
        QStringLiteral("The handheld holds no application preference %1 of the creator \"%2\" (%3).")
            .arg(id)
            .arg(creator, path));
}

void AppPreferences::store(const QString& creator, quint16 id, const QByteArray& block, bool saved) const {
    const quint32 type = fourCC(creator);
    const QString name = saved ? savedDatabaseName() : unsavedDatabaseName();
    const QString path = databaseFilePath(m_deviceDir, name, true);
    PdbFile file = QFileInfo(path).isFile() ? PdbFile::load(path)
                                            : PdbFile::newDatabase(name, fourCC(PreferencesCreator),
                                                                   fourCC(PreferencesType), true);
    // Checked before anything is changed, so a file of records is refused and stays as it was on
    // disk.
    if (!file.isResourceDb())
        throw PalmError(
            errors::DamagedDatabase,
            QStringLiteral("The Palm database file \"%1\" holds records, not resources.").arg(path));
    file.setResource(type, id, block);
    file.modificationTime = toPalmTime(QDateTime::currentDateTimeUtc());
    // The first store for a device may find no folder yet, and the file cannot be saved without
    // one.
    fileio::makeFolder(m_deviceDir);
    file.save(path);
}

} // namespace brevoro::palm
