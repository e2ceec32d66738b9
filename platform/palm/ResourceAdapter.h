#pragma once

#include "platform/palm/PdbFile.h"

#include <QString>

#include <memory>

namespace brevoro::palm {

// Header facts of an open database.
struct DatabaseInfo {
    QString name;
    quint16 version = 0;
    quint32 creator = 0;
    quint32 type = 0;
    quint16 attributes = 0;
    QDateTime created;
    QDateTime modified;
};

// One open resource database (.prc) of a handheld, read only.
class ResourceAdapter {
public:
    // Opens <deviceDir>/<name>.prc. PalmError DatabaseNotFound (0x80042010) when missing,
    // DamagedDatabase when the file does not parse.
    static std::unique_ptr<ResourceAdapter> open(const QString& deviceDir, const QString& name);

    DatabaseInfo databaseInfo() const;
    qint32 countResources() const { return qint32(m_file.resources.size()); }
    // PalmError RecordNotFound when the database holds no such resource.
    QByteArray readResource(const QString& type, quint16 id) const;
    const PdbFile& file() const { return m_file; }

private:
    explicit ResourceAdapter(PdbFile file) : m_file(std::move(file)) {}
    PdbFile m_file;
};

} // namespace brevoro::palm
