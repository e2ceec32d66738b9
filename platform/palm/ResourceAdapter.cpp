/*
 * Gives read access to a resource database of a handheld. open() loads the whole file into a copy
 * owned by the adapter, and the later calls answer from that copy, so a file changed afterwards is
 * not noticed until it is opened again.
 */
#include "platform/palm/ResourceAdapter.h"

#include "platform/palm/PalmError.h"
#include "platform/palm/RecordAdapter.h"

#include <QFileInfo>

namespace brevoro::palm {

std::unique_ptr<ResourceAdapter> ResourceAdapter::open(const QString& deviceDir, const QString& name) {
    const QString path = databaseFilePath(deviceDir, name, true);
    if (!QFileInfo(path).isFile())
        throw PalmError(
            errors::DatabaseNotFound,
            QStringLiteral("The handheld holds no resource database \"%1\" (%2).").arg(name, path));
    PdbFile file = PdbFile::load(path);
    // The file's own attributes decide, not the .prc ending, so a record database under that name
    // is refused.
    if (!file.isResourceDb())
        throw PalmError(
            errors::DamagedDatabase,
            QStringLiteral("The Palm database file \"%1\" holds records, not resources.").arg(path));
    return std::unique_ptr<ResourceAdapter>(new ResourceAdapter(std::move(file)));
}

DatabaseInfo ResourceAdapter::databaseInfo() const {
    // Filled by position, so the order here must follow the fields of DatabaseInfo.
    return {m_file.name,
            m_file.version,
            m_file.creator,
            m_file.type,
            m_file.attributes,
            fromPalmTime(m_file.creationTime),
            fromPalmTime(m_file.modificationTime)};
}

QByteArray ResourceAdapter::readResource(const QString& type, quint16 id) const {
    // A resource is found by its type code and id together; the id alone is not enough.
    const auto index = m_file.indexOfResource(fourCC(type), id);
    if (!index)
        throw PalmError(
            errors::RecordNotFound,
            QStringLiteral("The database \"%1\" has no resource %2 %3.").arg(m_file.name, type).arg(id));
    return m_file.resources[*index].data;
}

} // namespace brevoro::palm
