/*
 * Decides whether a database location must be refused because a file on a network file system
 * would be shared between PCs. The location and the NetworkDB switch are looked at first, and only
 * then is the file system asked for its type, which is looked up in a table. A refusal is the text
 * for the user; empty text lets the location pass.
 */
#include "common/SharedDatabase.h"

#include "common/SqlDialect.h"
#include "common/Utilities.h"

#include <QFileInfo>

#include <cmath>
#include <sys/vfs.h>

namespace brevoro::shared {

namespace {

struct Known {
    quint32 magic;
    const char* name;
};

// The statfs type numbers of the network and cluster file systems, as the Linux kernel reports them.
constexpr Known kNetworkFileSystems[] = {
    {0x6969u, "NFS"},
    {0x517Bu, "SMB"},
    {0xFF534D42u, "SMB/CIFS"},
    {0xFE534D42u, "SMB2"},
    {0x01021997u, "9P"},
    {0x65735546u, "FUSE (for example sshfs)"},
    {0x5346414Fu, "AFS"},
    {0x6B414653u, "AFS"},
    {0x00C36400u, "Ceph"},
    {0x73757245u, "Coda"},
    {0x0BD00BD0u, "Lustre"},
    {0x7461636Fu, "OCFS2"},
    {0x01161970u, "GFS2"},
    {0x564Cu, "NCP"},
    {0x47504653u, "GPFS"},
};

// A missing section or value counts as off.
bool networkDbSwitchOn(const registry::Registry& reg) {
    registry::RegistryKey key;
    if (reg.openKey(registry::RootKey::ClassesRoot, QStringLiteral("Brevoro"), registry::kKeyRead, key) !=
        registry::kErrorSuccess)
        return false;
    QVariant value;
    const bool read = QueryValueEx(key, QStringLiteral("NetworkDB"), value, reg) == registry::kErrorSuccess;
    reg.closeKey(key);
    if (!read)
        return false;
    if (value.typeId() != QMetaType::QString) {
        const qint64 n = value.toLongLong();
        // Both 1 and -1 mean on; any other number is off.
        return n == 1 || n == -1;
    }
    bool ok = false;
    const double number = TrimAtNull(value.toString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) && std::fabs(std::nearbyint(number)) == 1.0;
}

} // namespace

// A sign-extended 0xFFFFFFFFFF534D42 is cut to 0xFF534D42 and so still matches its row. A type not
// in the table gives a default FileSystem.
FileSystem fileSystemOf(qint64 magic) {
    // The kernel's field is a signed word on some platforms: compare its low 32 bits.
    const auto type = quint32(quint64(magic) & 0xFFFFFFFFu);
    for (const Known& k : kNetworkFileSystems)
        if (k.magic == type)
            return {FileSystemKind::Network, QString::fromLatin1(k.name)};
    return {};
}

std::optional<qint64> fileSystemMagic(const QString& path) {
    const QFileInfo info(path);
    // A database file not yet created has no file system of its own to ask, so its folder is asked
    // instead. When that is missing too, statfs fails and the result is empty.
    const QString probe = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    struct statfs fs {};
    if (statfs(QFile::encodeName(probe).constData(), &fs) != 0)
        return std::nullopt;
    return qint64(fs.f_type);
}

// All the facts come in as arguments, so this decision reads neither registry nor disk. An
// undetermined file system gives no refusal.
QString refusalFor(const QString& location, bool networkDb, const std::optional<FileSystem>& fileSystem) {
    if (!networkDb || dialect::isServerUri(location) || !fileSystem ||
        fileSystem->kind != FileSystemKind::Network)
        return {};
    return QStringLiteral(
               "The database file '%1' lies on a network file system (%2), and this installation shares it "
               "between PCs (NetworkDB is on). A database file cannot be shared safely that way: the PCs would "
               "damage it or lose each other's changes.\r\n\r\nTo share one database between several PCs, "
               "keep it on a PostgreSQL server and set the registry value Database on every PC to its address, "
               "for example postgresql://server/brevoro?user=practice. Otherwise move the file to a disk of "
               "this PC.")
        .arg(location, fileSystem->name);
}

QString refusalFor(const QString& location, const registry::Registry& reg) {
    // Server addresses and blank locations leave before the registry is read, and with the switch
    // off the disk is not touched.
    if (dialect::isServerUri(location) || location.trimmed().isEmpty() || !networkDbSwitchOn(reg))
        return {};
    const std::optional<qint64> magic = fileSystemMagic(location);
    return refusalFor(location, true, magic ? std::optional(fileSystemOf(*magic)) : std::nullopt);
}

} // namespace brevoro::shared
