#pragma once

#include "platform/registry/Registry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Small services shared by the desktop program, the conduit and the install tool.
namespace brevoro {

// Reads a registry value. Text comes back with its terminating NUL as the last character (callers cut
// it); a REG_DWORD as a qint32. Returns 0, the registry's error code (value left as it was), or -1 for
// any other value type. Never throws.
long QueryValueEx(const registry::RegistryKey& key, const QString& valueName, QVariant& value,
                  const registry::Registry& reg = registry::Registry::instance());

// Opens rootKey\subKey and reads a text value; false (and an empty text) when either step fails.
bool ReadRegistryValue(registry::RootKey root, const QString& subKey, const QString& valueName,
                       QString& value, const registry::Registry& reg = registry::Registry::instance());

// Opens a key, reads one text value with QueryValueEx and cuts the terminating NUL: the start-up's
// way of reading a setting. Empty when the key or value is missing.
QString readRegistryText(registry::RootKey root, const QString& subKey, const QString& valueName,
                         const registry::Registry& reg = registry::Registry::instance());

QString TrimAtNull(const QString& text);
QString GetTempFolder(); // with its trailing separator

QString DateNow();                         // "MM/DD/YYYY"
QString DateTimeNow();                     // "MM/DD/YYYY HH:NN:SS AMPM"
QString DateTimeNow(const QDateTime& now); // the same for a given moment

// How the shell services reach the desktop environment; replaced in tests.
struct ShellServices {
    // The program that opens a file of this kind, or empty when none is associated.
    std::function<QString(const QString& filePath)> associatedProgram;
    // Starts a program with an argument list (never through a shell); true when it started.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    // Lets the user choose a program for a file that has none ("Open With").
    std::function<void(const QString& filePath)> openWith;
};
ShellServices& shellServices();

// Opens a file with its associated program: 0 when handed over (or another failure), -1 when no
// program is associated (the Open With choice is offered), -2 when the file does not exist.
qint16 RunShellExecute(const QString& operation, const QString& file, const QString& parameters,
                       const QString& directory, qint32 showCommand);

// The program that opens web pages; code >= 32 when one was found.
QString GetDefaultBrowser(qint32& code);
// Opens a web address in the default browser; true when the browser was started.
bool LaunchBrowser(const QString& address);

} // namespace brevoro
