#pragma once

#include "common/OwnerOnlyFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// File access of the handheld stand-in. Its files are written by the system's one owner-only writer
// (common/OwnerOnlyFile.h); here its failures become PalmErrors naming the file, the numbers the sync
// manager's callers and its log know.
namespace brevoro::palm::fileio {

// The whole file. PalmError ReadFailed: "The <what> "<path>" cannot be read: <reason>".
QByteArray readAll(const QString& path, const QString& what);

// ownerfile::writeAtomically: the old file or the new one, never a part, the owner's alone. PalmError
// WriteFailed naming the file and the system's reason ("No space left on device").
void writeAtomically(const QString& path, const QByteArray& bytes, const QString& what);

// ownerfile::writeDurably: `path` itself, for a file nobody reads yet. PalmError WriteFailed.
void writeDurably(const QString& path, const QByteArray& bytes, const QString& what);

// Renames `from` over `to` and makes the rename durable. PalmError WriteFailed.
void moveIntoPlace(const QString& from, const QString& to);

// ownerfile::moveIfFree: false when `to` exists, which stays as it was. PalmError WriteFailed.
bool moveIfFree(const QString& from, const QString& to);

// Removes a file; a missing one is no error. PalmError WriteFailed.
void removeFile(const QString& path);

// Makes `to` hold what `from` holds now, durably, leaving `from` as it is: a second name for the same
// file where the file system has them, a copy elsewhere. A `to` that exists is replaced. PalmError
// WriteFailed.
void keepCopy(const QString& from, const QString& to);

using ownerfile::kOwnerOnlyFile;
using ownerfile::kOwnerOnlyFolder;

// Makes a folder and its parents when missing, the owner's alone. PalmError WriteFailed.
void makeFolder(const QString& path);

using ownerfile::isTemporary;

// ownerfile::removeTemporaries. PalmError WriteFailed.
QStringList removeTemporaries(const QString& folder);

using ownerfile::setWriteFault;
using ownerfile::WriteFault;

} // namespace brevoro::palm::fileio
