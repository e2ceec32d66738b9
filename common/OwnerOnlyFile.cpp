#include "common/OwnerOnlyFile.h"

#include "common/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevoro::ownerfile {

namespace {

const QString Source = QStringLiteral("brevoro_files");

WriteFault& writeFault() {
    static WriteFault fault;
    return fault;
}

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString& what, const QString& path, int error) {
    throw BrevoroError(errnum::kFileUnwritable,
                       QStringLiteral("The %1 \"%2\" cannot be written: %3").arg(what, path, reasonOf(error)),
                       Source);
}

// Closes the descriptor on every path out; close() itself is checked where it matters.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int release() {
        const int out = fd;
        fd = -1;
        return out;
    }
};

// Writes every byte; each write checked, since a full disk may refuse any of them.
void writeBytes(int fd, const QString& path, const QByteArray& bytes, const QString& what) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        if (writeFault())
            if (const int error = writeFault()(path, left))
                fail(what, path, error);
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(what, path, errno);
        }
        data += written;
        left -= written;
    }
}

// Flushes the written bytes to the disk and closes: each step checked, since a full disk may refuse
// either (the flush of delayed blocks, the close of a network file).
void syncAndClose(Descriptor& owned, const QString& path, const QString& what) {
    if (::fsync(owned.fd) != 0)
        fail(what, path, errno);
    if (::close(owned.release()) != 0)
        fail(what, path, errno);
}

// What names a temporary file of writeAtomically: the file's own name, this, and six characters that
// mkstemp chooses. No name a person gives a file looks like it.
constexpr char TemporaryInfix[] = ".hotsync-";

// Lets `fill` write a temporary file beside `path`, made the owner's alone, then flushes it to the disk
// and renames it into place; on any failure the temporary goes and the file at `path` stays as it was.
void replaceThroughTemporary(const QString& path, const QString& what,
                             const std::function<void(int fd)>& fill) {
    QByteArray pattern = QFile::encodeName(QFileInfo(path).absoluteFilePath()) + TemporaryInfix + "XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail(what, path, errno);
    const QString temporary = QFile::decodeName(pattern);
    try {
        Descriptor owned{fd};
        // mkstemp makes the file 0600 today; said here, so that no library's choice widens it.
        ::fchmod(fd, kOwnerOnlyFile);
        fill(fd);
        syncAndClose(owned, path, what);
        moveIntoPlace(temporary, path);
    } catch (...) {
        ::unlink(pattern.constData());
        throw;
    }
}

} // namespace

void setWriteFault(WriteFault fault) {
    writeFault() = std::move(fault);
}

void writeAtomically(const QString& path, const QByteArray& bytes, const QString& what) {
    replaceThroughTemporary(path, what, [&](int fd) { writeBytes(fd, path, bytes, what); });
}

void writeAtomically(const QString& path, const std::function<bool(QIODevice& file)>& write,
                     const QString& what) {
    replaceThroughTemporary(path, what, [&](int fd) {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            fail(what, path, EBADF);
        const bool written = write(file);
        if (!file.flush() || !written || file.error() != QFileDevice::NoError)
            throw BrevoroError(
                errnum::kFileUnwritable,
                QStringLiteral("The %1 \"%2\" cannot be written: %3").arg(what, path, file.errorString()),
                Source);
    });
}

void writeDurably(const QString& path, const QByteArray& bytes, const QString& what) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kOwnerOnlyFile);
    if (fd < 0)
        fail(what, path, errno);
    Descriptor owned{fd};
    writeBytes(fd, path, bytes, what);
    syncAndClose(owned, path, what);
}

void moveIntoPlace(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail(QStringLiteral("file"), to, errno);
    syncFolderOf(to);
}

bool moveIfFree(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        syncFolderOf(to);
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        fail(QStringLiteral("file"), to, errno);
    // A file system that cannot refuse to replace in a rename: a second name is never made over a file.
    if (::link(source.constData(), target.constData()) == 0) {
        removeFile(from);
        syncFolderOf(to);
        return true;
    }
    if (errno == EEXIST)
        return false;
    fail(QStringLiteral("file"), to, errno);
}

void removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw BrevoroError(errnum::kFileUnwritable,
                           QStringLiteral("The file \"%1\" cannot be removed: %2").arg(path, reasonOf(errno)),
                           Source);
}

void syncFolderOf(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void makeFolder(const QString& path) {
    // Each missing folder on the way is made the owner's alone, whatever the umask; one that exists keeps
    // the permissions its owner gave it.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList missing;
    for (QFileInfo at(absolute); !at.exists() && !at.isRoot(); at = QFileInfo(at.absolutePath()))
        missing.prepend(at.absoluteFilePath());
    for (const QString& folder : missing) {
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), kOwnerOnlyFolder) == 0) {
            // The umask may have taken the owner's own bits as well.
            ::chmod(name.constData(), kOwnerOnlyFolder);
        } else if (errno != EEXIST) {
            throw BrevoroError(errnum::kFileUnwritable,
                               QStringLiteral("The folder \"%1\" cannot be made: %2").arg(folder, reasonOf(errno)),
                               Source);
        }
    }
    if (!QFileInfo(absolute).isDir())
        throw BrevoroError(errnum::kFileUnwritable, QStringLiteral("The folder \"%1\" cannot be made.").arg(path),
                           Source);
}

bool isTemporary(const QString& fileName) {
    static const QRegularExpression temporary(QStringLiteral("^.+") +
                                              QRegularExpression::escape(QLatin1String(TemporaryInfix)) +
                                              QStringLiteral("[A-Za-z0-9]{6}$"));
    return temporary.match(fileName).hasMatch();
}

QStringList removeTemporaries(const QString& folder) {
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporary(name))
            continue;
        removeFile(dir.filePath(name));
        removed << name;
    }
    return removed;
}

} // namespace brevoro::ownerfile
