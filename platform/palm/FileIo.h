#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// File access shared by the handheld stand-in, and by the desktop where it writes patients to a file of
// the user's (a report exported as PDF); every failure is a PalmError naming the file.
namespace brevoro::palm::fileio {

// The whole file. PalmError ReadFailed: "The <what> "<path>" cannot be read: <reason>".
QByteArray readAll(const QString& path, const QString& what);

// Writes to a temporary file beside `path` and renames it into place, so a reader sees the old file
// or the new one, never a part. Every write, the flush to the disk and the close are checked before the
// rename: a full disk leaves the old file as it was. PalmError WriteFailed naming the file and the
// system's reason ("No space left on device").
void writeAtomically(const QString& path, const QByteArray& bytes, const QString& what);

// The same for a file written in pieces (a PDF as its pages are painted): `write` writes into the
// temporary file and says whether all went well. PalmError WriteFailed.
void writeAtomically(const QString& path, const std::function<bool(QIODevice& file)>& write,
                     const QString& what);

// Writes `bytes` to `path` itself, checked and flushed to the disk like writeAtomically; for a file
// nobody reads yet (a database written beside the one in use). PalmError WriteFailed.
void writeDurably(const QString& path, const QByteArray& bytes, const QString& what);

// Renames `from` over `to` and makes the rename durable. PalmError WriteFailed.
void moveIntoPlace(const QString& from, const QString& to);

// Removes a file; a missing one is no error. PalmError WriteFailed.
void removeFile(const QString& path);

// Makes `to` hold what `from` holds now, durably, leaving `from` as it is: a second name for the same
// file where the file system has them, a copy elsewhere. A `to` that exists is replaced. PalmError
// WriteFailed.
void keepCopy(const QString& from, const QString& to);

// Files and folders written here hold patients (or lead to them): they are made the owner's alone,
// whatever the umask.
constexpr unsigned kOwnerOnlyFile = 0600;
constexpr unsigned kOwnerOnlyFolder = 0700;

// Makes a folder and its parents when missing, the owner's alone. PalmError WriteFailed.
void makeFolder(const QString& path);

// True for the name of a temporary file of writeAtomically (being written, or left by a process that
// ended while it wrote).
bool isTemporary(const QString& fileName);

// Removes from `folder` the temporary files of writeAtomically that a process ended while it wrote them
// (killed, a power cut) left behind; nothing else. Returns their names. Only for a folder whose writers
// are all done: a temporary being written at this moment would go too. PalmError WriteFailed.
QStringList removeTemporaries(const QString& folder);

// A test seam standing in for the disk: called before each write of a file's bytes with the file's
// path and the number of bytes; a non-zero result is taken as the error number the system gave (ENOSPC
// for a full disk). Null to remove.
using WriteFault = std::function<int(const QString& path, qint64 bytes)>;
void setWriteFault(WriteFault fault);

} // namespace brevoro::palm::fileio
