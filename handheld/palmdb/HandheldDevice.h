#pragma once

#include "handheld/palmdb/RecordKinds.h"
#include "platform/palm/PdbFile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brevoro::palm {

// A handheld's device folder as the handheld application changes it: records it adds or changes are
// marked dirty, records it deletes are marked deleted (and dirty) and stay until a HotSync settles
// them. Every error is a PalmError naming the database or field.
class HandheldDevice {
public:
    explicit HandheldDevice(QString deviceDir) : m_deviceDir(std::move(deviceDir)) {}

    // The application's databases, empty, and its preference block with default settings; what exists
    // is left alone. Returns the names of what was made.
    QStringList createApplicationDatabases() const;
    // One empty record database. PalmError DatabaseExists when it is there.
    void createDatabase(const QString& name, const QString& creator = QStringLiteral("Zvek"),
                        const QString& type = QStringLiteral("Data")) const;

    // Adds a record of `kind` to `database` (the kind's own database when empty); returns its id.
    qint64 addRecord(const RecordKind& kind, const QString& database, const FieldValues& values,
                     qint32 category = 0) const;
    // Changes the given fields of a record; the category too when given.
    void changeRecord(const RecordKind& kind, const QString& database, qint64 uniqueId,
                      const FieldValues& values, std::optional<qint32> category = std::nullopt) const;
    void deleteRecord(const QString& database, qint64 uniqueId) const;

    // The database as text: its header, then each record with its id, category, attributes and
    // fields (read as the database's kind, or in hexadecimal for a database of no known kind).
    QString dump(const QString& database) const;

    // The application's preference block (creator Zvek, number 3).
    void setPreferences(const FieldValues& values) const;
    QString dumpPreferences() const;

    const QString& deviceDir() const { return m_deviceDir; }

private:
    QString pathOf(const QString& database) const;
    // PalmError DatabaseNotFound naming the database when the handheld holds no such database.
    PdbFile load(const QString& database) const;

    QString m_deviceDir;
};

// The application databases that createApplicationDatabases makes.
QStringList applicationDatabaseNames();

// The handheld application file: a resource database "Brevoro" (creator Zvek, type appl) whose
// `tver` resource 1000 holds `version` as text. Written to a temporary file renamed into place.
void writeApplicationFile(const QString& path, const QString& version);

} // namespace brevoro::palm
