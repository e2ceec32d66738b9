#pragma once

#include <QByteArray>
#include <QString>

// File access shared by the handheld stand-in; every failure is a PalmError naming the file.
namespace brevoro::palm::fileio {

// The whole file. PalmError ReadFailed: "The <what> "<path>" cannot be read: <reason>".
QByteArray readAll(const QString& path, const QString& what);

// Writes to a temporary file beside `path` and renames it into place (QSaveFile), so a reader sees
// the old file or the new one, never a part. PalmError WriteFailed.
void writeAtomically(const QString& path, const QByteArray& bytes, const QString& what);

// Makes a folder and its parents when missing. PalmError WriteFailed.
void makeFolder(const QString& path);

} // namespace brevoro::palm::fileio
