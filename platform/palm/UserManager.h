#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brevoro::palm {

// The Palm folder: $BREVORO_PALM_ROOT when set and not empty, else ~/.local/share/brevoro/palm.
QString palmRoot();

// One HotSync user: a folder `<root>/<name>/` holding `device/` (the handheld's databases),
// `install/` (the install queue), `hotsync.log` and `conduits.ini`.
struct HotSyncUser {
    qint64 id = 0;  // stable 31-bit number derived from the name (see UserManager::userIdForName)
    QString name;   // the HotSync user name = the folder name
    QString folder; // absolute path of the user folder

    QString deviceDir() const;   // <folder>/device
    QString installDir() const;  // <folder>/install
    QString logPath() const;     // <folder>/hotsync.log
    QString conduitsIni() const; // <folder>/conduits.ini
    bool operator==(const HotSyncUser&) const = default;
};

// The HotSync users of this PC: the sub-folders of the Palm folder (hidden ones excepted), by name
// in ascending order, so an index stays the same while the folders do.
class UserManager {
public:
    explicit UserManager(const QString& root = palmRoot());

    const QString& root() const { return m_root; }

    qint32 getUserCount() const;
    // The user id at `index` (0 .. count-1); PalmError UserNotFound otherwise.
    qint64 getUserId(qint32 index) const;
    QList<HotSyncUser> users() const;
    // The users' names, each once, in the order of users(). Read from the folders, not through ids:
    // two names may give one id, and a list made by id would show the first name twice.
    QStringList userNames() const;
    std::optional<HotSyncUser> userByName(const QString& name) const;
    // The user or PalmError UserNotFound.
    HotSyncUser requireUser(const QString& name) const;

    // Creates the user's folders (device/, install/) when missing and returns the user. The name must
    // be a usable folder name (not empty, no '/', not "." or "..", not starting with '.');
    // PalmError InvalidArgument otherwise, WriteFailed when a folder cannot be made.
    HotSyncUser addUser(const QString& name) const;

    // Copies `filePath` into the user's install/ folder (made when missing), replacing a file of the
    // same name there; returns the path of the queued copy. PalmError UserNotFound, ReadFailed or
    // WriteFailed naming the file.
    QString addInstallFile(const HotSyncUser& user, const QString& filePath) const;

    // The id a user of that name has: FNV-1a of the UTF-8 name, kept to 31 bits, never 0.
    static qint64 userIdForName(const QString& name);

private:
    QString m_root;
};

// This PC's identifier: a 32-bit number kept in `<root>/pcid` as decimal text. Made at random on first
// use and then kept. PalmError ReadFailed naming the file when it holds no number, WriteFailed when
// it cannot be made.
qint32 pcIdentifier(const QString& root = palmRoot());

} // namespace brevoro::palm
