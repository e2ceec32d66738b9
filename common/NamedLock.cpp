#include "common/NamedLock.h"

#include "common/Database.h"

#include <QCryptographicHash>
#include <QThread>
#include <QtEndian>

namespace brevoro {

namespace {

constexpr std::chrono::milliseconds Poll{100};

// The server's lock keys are numbers: the name's first eight bytes of digest, in a space of names of
// our own so that no other use of the server's locks meets them.
qint64 keyOf(const QString& name) {
    const QByteArray digest =
        QCryptographicHash::hash((QStringLiteral("brevoro lock: ") + name).toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(digest.constData());
}

} // namespace

bool takeNamedLock(DbConnection& connection, const QString& name, std::chrono::milliseconds wait) {
    if (!connection.isServer())
        return true;
    for (auto left = wait;; left -= Poll) {
        QSqlQuery taken = connection.exec(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {keyOf(name)});
        if (taken.next() && taken.value(0).toBool())
            return true;
        if (left <= std::chrono::milliseconds::zero())
            return false;
        QThread::msleep(ulong(Poll.count()));
    }
}

void releaseNamedLock(DbConnection& connection, const QString& name) {
    if (!connection.isServer() || !connection.isOpen() || connection.isLost())
        return;
    connection.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {keyOf(name)});
}

} // namespace brevoro
