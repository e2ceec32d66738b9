/*
 * Maps HotSync users to sub-folders of one root and keeps the PC's own number in a file beside
 * them. Nothing is cached: lists, counts and lookups read the folders afresh, and a user's id is
 * computed from the name, so no register has to be kept in step. Users are plain values built from
 * root and name; addUser() makes the folders that the install queue and the handheld data then
 * use.
 */
#include "platform/palm/UserManager.h"

#include "platform/palm/FileIo.h"
#include "platform/palm/PalmError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace brevoro::palm {

namespace {

HotSyncUser makeUser(const QString& root, const QString& name) {
    return {UserManager::userIdForName(name), name, QDir(root).absoluteFilePath(name)};
}

// A name has to stay one direct sub-folder of the root, hence no '/'. The leading dot rules out
// "." and ".." as well as hidden folders, which userNames() does not list either.
bool isUsableName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QChar(0));
}

} // namespace

QString palmRoot() {
    const QString fromEnv = qEnvironmentVariable("BREVORO_PALM_ROOT");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.local/share/brevoro/palm");
}

QString HotSyncUser::deviceDir() const {
    return folder + QStringLiteral("/device");
}
QString HotSyncUser::installDir() const {
    return folder + QStringLiteral("/install");
}
QString HotSyncUser::logPath() const {
    return folder + QStringLiteral("/hotsync.log");
}
QString HotSyncUser::conduitsIni() const {
    return folder + QStringLiteral("/conduits.ini");
}

UserManager::UserManager(const QString& root) : m_root(root) {}

QStringList UserManager::userNames() const {
    return QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QList<HotSyncUser> UserManager::users() const {
    QList<HotSyncUser> result;
    for (const QString& name : userNames())
        result.append(makeUser(m_root, name));
    return result;
}

qint32 UserManager::getUserCount() const {
    return qint32(users().size());
}

qint64 UserManager::getUserId(qint32 index) const {
    // The index counts in a listing made for this call, so adding or removing a folder between two
    // calls can shift it.
    const QList<HotSyncUser> all = users();
    if (index < 0 || index >= all.size())
        throw PalmError(
            errors::UserNotFound,
            QStringLiteral("There is no HotSync user number %1 in \"%2\".").arg(index).arg(m_root));
    return all[index].id;
}

std::optional<HotSyncUser> UserManager::userByName(const QString& name) const {
    if (!isUsableName(name) || !QFileInfo(QDir(m_root).absoluteFilePath(name)).isDir())
        return std::nullopt;
    return makeUser(m_root, name);
}

HotSyncUser UserManager::requireUser(const QString& name) const {
    if (auto user = userByName(name))
        return *user;
    throw PalmError(errors::UserNotFound,
                    QStringLiteral("There is no HotSync user \"%1\" in \"%2\".").arg(name, m_root));
}

HotSyncUser UserManager::addUser(const QString& name) const {
    if (!isUsableName(name) || name == QLatin1String(".."))
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("\"%1\" cannot be a HotSync user name.").arg(name));
    const HotSyncUser user = makeUser(m_root, name);
    fileio::makeFolder(user.deviceDir());
    fileio::makeFolder(user.installDir());
    return user;
}

QString UserManager::addInstallFile(const HotSyncUser& user, const QString& filePath) const {
    const QFileInfo source(filePath);
    if (!source.isFile())
        throw PalmError(errors::ReadFailed, QStringLiteral("The file \"%1\" cannot be read.").arg(filePath));
    fileio::makeFolder(user.installDir());
    // Only the file name of the source is kept, so files of the same name from different folders
    // share one place in the queue.
    const QString target = QDir(user.installDir()).absoluteFilePath(source.fileName());
    fileio::writeAtomically(target, fileio::readAll(filePath, QStringLiteral("file")),
                            QStringLiteral("file"));
    return target;
}

qint64 UserManager::userIdForName(const QString& name) {
    quint32 hash = 2166136261u;
    for (const char c : name.toUtf8()) {
        // The cast matters where char is signed: a UTF-8 byte above 127 would otherwise be
        // sign-extended and flip the upper 24 bits too. The multiplication wraps modulo 2^32, as
        // the hash requires.
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    // Clearing the top bit keeps the id positive when it is narrowed to qint32 for the conduit.
    // For the name "a" the hash 0xE40C292C becomes 0x640C292C.
    hash &= 0x7FFFFFFF;
    return hash == 0 ? 1 : qint64(hash);
}

qint32 pcIdentifier(const QString& root) {
    const QString path = QDir(root).absoluteFilePath(QStringLiteral("pcid"));
    const QString what = QStringLiteral("PC identifier file");
    if (!QFileInfo::exists(path)) {
        fileio::makeFolder(root);
        // The random 32 bits are taken as signed, so the number may be negative: 4294967295 is
        // stored as "-1".
        const qint32 id = qint32(QRandomGenerator::system()->generate());
        fileio::writeAtomically(path, QByteArray::number(id) + '\n', what);
    }
    bool ok = false;
    // The number is read back even when it was just made, so the caller gets what the file holds.
    // trimmed() takes off the newline written above.
    const qint32 id = fileio::readAll(path, what).trimmed().toInt(&ok);
    if (!ok)
        throw PalmError(errors::ReadFailed,
                        QStringLiteral("The PC identifier file \"%1\" holds no 32-bit number.").arg(path));
    return id;
}

} // namespace brevoro::palm
