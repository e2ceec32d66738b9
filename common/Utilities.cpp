/*
 * Reads settings from a registry, supplies the current date as text, and opens files and web pages
 * through the desktop. Registry reads come in two forms: one leaves a NUL at the end of a text,
 * which its wrapper cuts off again, and the other returns the text as read. Opening a file or an
 * address goes through one shared set of replaceable functions, created on first use. Failures
 * come back as codes, empty texts or false.
 */
#include "common/Utilities.h"

#include "common/DateText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace brevoro {

using registry::Registry;
using registry::RegistryKey;
using registry::RegistryValue;
using registry::RootKey;
using registry::ValueType;

// The type is asked for first, because it decides how the value is read and what the variant will
// hold. When a text's type is found but reading it fails, the value becomes an empty text; a
// number whose read fails leaves it untouched.
long QueryValueEx(const RegistryKey& key, const QString& valueName, QVariant& value, const Registry& reg) {
    ValueType type = ValueType::None;
    quint32 size = 0;
    const long code = reg.queryValueInfo(key, valueName, type, size);
    if (code != registry::kErrorSuccess)
        return code;
    RegistryValue read;
    switch (type) {
    case ValueType::Sz: {
        const long readCode = reg.readValue(key, valueName, read);
        if (readCode != registry::kErrorSuccess) {
            value = QString();
            return readCode;
        }
        value = read.text + QChar(0);
        return registry::kErrorSuccess;
    }
    case ValueType::Dword: {
        const long readCode = reg.readValue(key, valueName, read);
        if (readCode == registry::kErrorSuccess)
            value = qint32(read.dword);
        return readCode;
    }
    default:
        return -1;
    }
}

// Full access is requested for the key, so a key that may only be read counts as a failure here,
// unlike in readRegistryText. A value that exists but is no text gives true with an empty text.
bool ReadRegistryValue(RootKey root, const QString& subKey, const QString& valueName, QString& value,
                       const Registry& reg) {
    RegistryKey key;
    if (reg.openKey(root, subKey, registry::kKeyAllAccess, key) != registry::kErrorSuccess) {
        value.clear();
        return false;
    }
    RegistryValue read;
    if (reg.readValue(key, valueName, read) != registry::kErrorSuccess) {
        value.clear();
        return false;
    }
    value = read.type == ValueType::Sz ? read.text : QString();
    return true;
}

QString readRegistryText(RootKey root, const QString& subKey, const QString& valueName, const Registry& reg) {
    RegistryKey key;
    // Starting with an empty text is what makes a failed open or query end as an empty result:
    // neither return code is looked at, and chopping an empty text does nothing. A stored "abc"
    // arrives as four characters and leaves as three.
    QVariant value = QString();
    reg.openKey(root, subKey, registry::kKeyRead, key);
    QueryValueEx(key, valueName, value, reg);
    QString text = value.toString();
    text.chop(1); // the terminating NUL; a one-character value thereby becomes empty
    return text;
}

// Text with no NUL comes back whole; "ab", NUL, "cd" gives "ab".
QString TrimAtNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString GetTempFolder() {
    // The separator is added only when missing, so a root path does not end in two.
    QString path = QDir::tempPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString DateNow() {
    return datetext::shortDate(QDate::currentDate());
}

QString DateTimeNow() {
    return DateTimeNow(QDateTime::currentDateTime());
}

QString DateTimeNow(const QDateTime& now) {
    return datetext::shortDateTime(now);
}

namespace {

// Asks xdg-mime for the file's type, then for the desktop entry registered for that type. The
// entry only proves that an association exists: what is returned is xdg-open, which picks the
// program itself. Each query may block the caller for up to five seconds, and a timeout counts as
// no association.
QString xdgAssociatedProgram(const QString& filePath) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess typeQuery;
    typeQuery.start(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), filePath});
    if (!typeQuery.waitForFinished(5000))
        return {};
    const QString mimeType = QString::fromUtf8(typeQuery.readAllStandardOutput()).trimmed();
    if (mimeType.isEmpty())
        return {};
    QProcess defaultQuery;
    defaultQuery.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!defaultQuery.waitForFinished(5000))
        return {};
    const QString desktopEntry = QString::fromUtf8(defaultQuery.readAllStandardOutput()).trimmed();
    if (desktopEntry.isEmpty())
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

ShellServices makeDefaultShellServices() {
    ShellServices s;
    s.associatedProgram = xdgAssociatedProgram;
    s.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // By default nothing is offered to the user; a replacement has to supply the choice.
    s.openWith = [](const QString&) {};
    return s;
}

} // namespace

ShellServices& shellServices() {
    // Built once, on the first call, and handed out by reference, so a function replaced here
    // serves every later caller in the process.
    static ShellServices services = makeDefaultShellServices();
    return services;
}

qint16 RunShellExecute(const QString&, const QString& file, const QString& parameters,
                       const QString& directory, qint32) {
    QString path = file;
    if (!directory.isEmpty() && QFileInfo(file).isRelative())
        path = QDir(directory).filePath(file);
    const QFileInfo info(path);
    // With /data present, a missing /data/a.pdf gives -2; with /data missing too, it gives 0.
    if (!info.exists()) {
        // A missing folder on the way is not "file not found" for the shell either.
        return info.absoluteDir().exists() ? qint16(-2) : qint16(0);
    }
    ShellServices& shell = shellServices();
    const QString program =
        shell.associatedProgram ? shell.associatedProgram(info.absoluteFilePath()) : QString();
    if (program.isEmpty()) {
        if (shell.openWith)
            shell.openWith(info.absoluteFilePath());
        return -1;
    }
    QStringList arguments{info.absoluteFilePath()};
    // Quoted parts stay together: -p "a b" becomes the two arguments -p and a b.
    if (!parameters.isEmpty())
        arguments.append(QProcess::splitCommand(parameters));
    shell.startDetached(program, arguments);
    return 0;
}

QString GetDefaultBrowser(qint32& code) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // LaunchBrowser takes codes below 32 as failure, so 2 stops it and 42 lets it go on.
    code = program.isEmpty() ? 2 : 42;
    return program;
}

bool LaunchBrowser(const QString& address) {
    qint32 code = 0;
    const QString browser = GetDefaultBrowser(code);
    if (code < 32)
        return false;
    return shellServices().startDetached(browser, {address});
}

} // namespace brevoro
