/*
 * Turns a password into one text of four parts joined by '$' and checks a candidate against such a
 * text. Iteration count and salt are stored beside the digest, and matching repeats the digest
 * with those stored values, so rows written under another kIterations still match. The format test
 * runs before the parts are used by index.
 */
#include "desktop/core/PasswordProtection.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace brevoro {

namespace {
const QString kScheme = QStringLiteral("sha256i");
constexpr int kIterations = 20000;

// The salt precedes the password once and follows the value in each round; another order or
// encoding would leave every stored digest without a match.
QByteArray digest(const QString& password, const QByteArray& salt, int iterations) {
    QByteArray value = salt + password.toUtf8();
    for (int i = 0; i < iterations; ++i)
        value = QCryptographicHash::hash(value + salt, QCryptographicHash::Sha256);
    return value;
}

QString format(const QByteArray& salt, int iterations, const QByteArray& hash) {
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(QLatin1Char('$'));
}
} // namespace

QString protectPassword(const QString& password) {
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return format(salt, kIterations, digest(password, salt, kIterations));
}

bool isProtectedPassword(const QString& stored) {
    // Base64 has no '$' in its alphabet, so the split cannot cut through salt or digest.
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool numeric = false;
    return parts.size() == 4 && parts[0] == kScheme && parts[1].toInt(&numeric) > 0 && numeric &&
           !QByteArray::fromBase64(parts[2].toLatin1()).isEmpty() &&
           QByteArray::fromBase64(parts[3].toLatin1()).size() == 32;
}

bool passwordMatches(const QString& password, const QString& stored) {
    if (!isProtectedPassword(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    return digest(password, salt, parts[1].toInt()) == QByteArray::fromBase64(parts[3].toLatin1());
}

} // namespace brevoro
