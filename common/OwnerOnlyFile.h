#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// The one writer of files that hold patients or lead to them (the handheld's databases, the Palm folder,
// a report exported as PDF): each file and folder is made the owner's alone whatever the umask, and a file
// is replaced as a whole. Every failure is a BrevoroError numbered errnum::kFileUnwritable whose
// description names the file and the system's reason.
namespace brevoro::ownerfile {

// Files and folders written here are made the owner's alone, whatever the umask.
constexpr unsigned kOwnerOnlyFile = 0600;
constexpr unsigned kOwnerOnlyFolder = 0700;

// Writes to a temporary file beside `path` and renames it into place, so a reader sees the old file
// or the new one, never a part. Every write, the flush to the disk and the close are checked before the
// rename: a full disk leaves the old file as it was. The description reads "The <what> "<path>" cannot
// be written: <reason>" ("No space left on device").
void writeAtomically(const QString& path, const QByteArray& bytes, const QString& what);

// The same for a file written in pieces (a PDF as its pages are painted): `write` writes into the
// temporary file and says whether all went well.
void writeAtomically(const QString& path, const std::function<bool(QIODevice& file)>& write,
                     const QString& what);

// Writes `bytes` to `path` itself, checked and flushed to the disk like writeAtomically; for a file
// nobody reads yet (a database written beside the one in use).
void writeDurably(const QString& path, const QByteArray& bytes, const QString& what);

// Renames `from` over `to` and makes the rename durable.
void moveIntoPlace(const QString& from, const QString& to);

// Renames `from` to `to` unless `to` exists, and makes the rename durable; false, leaving both as they
// were, when `to` exists (a file written there meanwhile is never replaced).
bool moveIfFree(const QString& from, const QString& to);

// Removes a file; a missing one is no error.
void removeFile(const QString& path);

// Makes a rename or a new name in the folder of `path` durable; a folder that cannot be opened for it is
// no failure (some file systems refuse it).
void syncFolderOf(const QString& path);

// Makes a folder and its parents when missing, the owner's alone; a folder that exists keeps the
// permissions its owner gave it.
void makeFolder(const QString& path);

// True for the name of a temporary file of writeAtomically (being written, or left by a process that
// ended while it wrote).
bool isTemporary(const QString& fileName);

// Removes from `folder` the temporary files of writeAtomically that a process ended while it wrote them
// (killed, a power cut) left behind; nothing else. Returns their names. Only for a folder whose writers
// are all done: a temporary being written at this moment would go too.
QStringList removeTemporaries(const QString& folder);

// A test seam standing in for the disk: called before each write of a file's bytes with the file's
// path and the number of bytes; a non-zero result is taken as the error number the system gave (ENOSPC
// for a full disk). Null to remove.
using WriteFault = std::function<int(const QString& path, qint64 bytes)>;
void setWriteFault(WriteFault fault);

} // namespace brevoro::ownerfile
