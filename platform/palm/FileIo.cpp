#include "platform/palm/FileIo.h"

#include "platform/palm/PalmError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevoro::palm::fileio {

namespace {

WriteFault& writeFault() {
    static WriteFault fault;
    return fault;
}

[[noreturn]] void fail(const QString& what, const QString& path, int error) {
    throw PalmError(errors::WriteFailed, QStringLiteral("The %1 \"%2\" cannot be written: %3")
                                             .arg(what, path, QString::fromLocal8Bit(std::strerror(error))));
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

// Makes a rename in the folder durable; a folder that cannot be opened for it is no failure of the
// write (some file systems refuse it).
void syncFolder(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// What names a temporary file of writeAtomically: the file's own name, this, and six characters that
// mkstemp chooses. No name a person gives a file looks like it.
constexpr char TemporaryInfix[] = ".hotsync-";

} // namespace

void setWriteFault(WriteFault fault) {
    writeFault() = std::move(fault);
}

QByteArray readAll(const QString& path, const QString& what) {
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    if (!f.isOpen() || f.error() != QFileDevice::NoError)
        throw PalmError(errors::ReadFailed,
                        QStringLiteral("The %1 \"%2\" cannot be read: %3").arg(what, path, f.errorString()));
    return bytes;
}

namespace {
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
        // What is written here holds patients: the owner's alone, as the temporary file is made.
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
            throw PalmError(
                errors::WriteFailed,
                QStringLiteral("The %1 \"%2\" cannot be written: %3").arg(what, path, file.errorString()));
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
    syncFolder(to);
}

void removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw PalmError(errors::WriteFailed, QStringLiteral("The file \"%1\" cannot be removed: %2")
                                                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

void keepCopy(const QString& from, const QString& to) {
    removeFile(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        syncFolder(to);
        return;
    }
    // A file system without second names (a memory card's) gets a copy.
    if (errno != EPERM && errno != ENOTSUP && errno != EXDEV && errno != EMLINK)
        fail(QStringLiteral("file"), to, errno);
    writeDurably(to, readAll(from, QStringLiteral("file")), QStringLiteral("file"));
    syncFolder(to);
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
            throw PalmError(errors::WriteFailed,
                            QStringLiteral("The folder \"%1\" cannot be made: %2")
                                .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    if (!QFileInfo(absolute).isDir())
        throw PalmError(errors::WriteFailed, QStringLiteral("The folder \"%1\" cannot be made.").arg(path));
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

} // namespace brevoro::palm::fileio
