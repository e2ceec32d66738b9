#include "platform/palm/FileIo.h"

#include "platform/palm/PalmError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace brevoro::palm::fileio {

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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw PalmError(
            errors::WriteFailed,
            QStringLiteral("The %1 \"%2\" cannot be written: %3").arg(what, path, f.errorString()));
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw PalmError(errors::WriteFailed, QStringLiteral("The folder \"%1\" cannot be made.").arg(path));
}

} // namespace brevoro::palm::fileio
