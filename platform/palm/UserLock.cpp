/*
 * Keeps two HotSyncs of one user apart with flock on an open file. Constructing the object only
 * works out the path; take() opens the file on its first call and then polls for the lock, and
 * closing the descriptor gives it up. The file stays in the folder afterwards, since the lock
 * hangs on the open descriptor and not on the file being there.
 */
#include "platform/palm/UserLock.h"

#include "platform/palm/PalmError.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevoro::palm {

namespace {
const QString LockFileName = QStringLiteral("hotsync.lock");
constexpr std::chrono::milliseconds Poll{100};
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;
} // namespace

UserLock::UserLock(const HotSyncUser& user) : m_path(QDir(user.folder).filePath(LockFileName)) {}

UserLock::~UserLock() {
    if (m_descriptor >= 0)
        ::close(m_descriptor); // closing the file releases its lock
}

UserLock::Outcome UserLock::take(std::chrono::milliseconds wait) {
    if (m_descriptor < 0) {
        m_descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                              OwnerOnly);
        // Whatever the umask made of it, the file is the owner's alone.
        if (m_descriptor < 0 || ::fchmod(m_descriptor, OwnerOnly) != 0)
            throw PalmError(errors::WriteFailed, QStringLiteral("The HotSync lock \"%1\" cannot be made: %2")
                                                     .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    bool waited = false;
    for (auto left = wait;; left -= Poll) {
        // LOCK_NB makes flock return at once, so the loop counts the time itself: with a wait of
        // 250 ms, left runs 250, 150, 50, -50, which is four tries and three sleeps before Busy. A
        // wait of zero still tries once.
        if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0)
            return waited ? Outcome::TakenAfterWaiting : Outcome::Taken;
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw PalmError(errors::WriteFailed, QStringLiteral("The HotSync lock \"%1\" cannot be taken: %2")
                                                     .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
        if (left <= std::chrono::milliseconds::zero())
            return Outcome::Busy;
        waited = true;
        QThread::msleep(ulong(Poll.count()));
    }
}

} // namespace brevoro::palm
