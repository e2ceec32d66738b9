#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A SQLite database file must lie on a disk of the PC that opens it: its write-ahead log shares memory
// between the processes of one host, and network file systems do not carry the file locks it relies on.
// Several PCs share one database on a PostgreSQL server instead.
namespace brevoro::shared {

enum class FileSystemKind { Local, Network };

struct FileSystem {
    FileSystemKind kind = FileSystemKind::Local;
    QString name; // "NFS", "SMB/CIFS", …; empty for a local one
};

// What the file system whose statfs type (magic number) is `magic` is. Network and cluster file systems
// (NFS, SMB/CIFS, SMB2, 9P, FUSE such as sshfs, AFS, Ceph, Coda, Lustre, GlusterFS through FUSE, OCFS2,
// GFS2, NCP) are Network; every other type counts as local.
FileSystem fileSystemOf(qint64 magic);

// The statfs type of the file system holding `path` (its folder, when the file does not exist yet);
// empty when it cannot be told.
std::optional<qint64> fileSystemMagic(const QString& path);

// The message that refuses a SQLite database file that a practice shares between PCs (`NetworkDB` on)
// while it lies on a network file system; empty when the location may be used (a server URI, a local
// file, or the switch off). The decision alone, for a known file system.
QString refusalFor(const QString& location, bool networkDb, const std::optional<FileSystem>& fileSystem);

// The same for the location as it is: reads the file system of the file, and the switch `NetworkDB` under
// HKEY_CLASSES_ROOT\Brevoro (on for 1 or -1, as text or number; a value that is no number counts as off).
QString refusalFor(const QString& location, const registry::Registry& reg = registry::Registry::instance());

} // namespace brevoro::shared
