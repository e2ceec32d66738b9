#include "platform/palm/FileIo.h"

#include "platform/palm/PalmError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace brevoro::palm::fileio {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, int error) {
    throw PalmError(errors::WriteFailed, QStringLiteral("The %1 \"%2\" cannot be written: %3")
                                             .arg(what, path, QString::fromLocal8Bit(std::strerror(error))));
}

// Runs a step of the owner-only writer; its failure is raised again as the handheld stand-in's, with the
// writer's description.
template <typename Step> auto asPalmError(Step&& step) {
    try {
        return step();
    } catch (const BrevoroError& e) {
        if (e.number() != errnum::kFileUnwritable)
            throw;
        throw PalmError(errors::WriteFailed, e.description());
    }
}

void syncFolder(const QString& path) {
    ownerfile::syncFolderOf(path);
}

} // namespace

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

void writeAtomically(const QString& path, const QByteArray& bytes, const QString& what) {
    asPalmError([&] { ownerfile::writeAtomically(path, bytes, what); });
}

void writeDurably(const QString& path, const QByteArray& bytes, const QString& what) {
    asPalmError([&] { ownerfile::writeDurably(path, bytes, what); });
}

void moveIntoPlace(const QString& from, const QString& to) {
    asPalmError([&] { ownerfile::moveIntoPlace(from, to); });
}

bool moveIfFree(const QString& from, const QString& to) {
    return asPalmError([&] { return ownerfile::moveIfFree(from, to); });
}

void removeFile(const QString& path) {
    asPalmError([&] { ownerfile::removeFile(path); });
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
    asPalmError([&] { ownerfile::makeFolder(path); });
}

QStringList removeTemporaries(const QString& folder) {
    return asPalmError([&] { return ownerfile::removeTemporaries(folder); });
}

} // namespace brevoro::palm::fileio
