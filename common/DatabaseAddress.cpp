#include "common/DatabaseAddress.h"

#include "common/SqlDialect.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace brevoro::address {

namespace {

QString decoded(const QString& text) {
    QString plus = text;
    plus.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(plus.toUtf8());
}

// A parameter "key=value" of the address's query, read as the client library would read it.
bool parameterCarriesPassword(const QString& parameter) {
    const qsizetype equals = parameter.indexOf(u'=');
    const QString key = decoded(equals < 0 ? parameter : parameter.left(equals));
    const QString value = equals < 0 ? QString() : decoded(parameter.mid(equals + 1));
    return carriesPassword(key) || carriesPassword(value);
}

const QString kHidden = QStringLiteral("***");

// A part of the address as shown: the part, or "***" when it holds a password, encoded or not.
QString hiddenIfPassword(const QString& part) {
    return carriesPassword(part) || carriesPassword(decoded(part)) ? kHidden : part;
}

} // namespace

QString passwordRefusal() {
    return QStringLiteral(
        "The database address must not hold a password; the password is a setting of its own.");
}

bool carriesPassword(const QString& text) {
    // A password option by any name the client library knows (password, sslpassword), or a value that
    // would become one if it reached the connection text unquoted.
    return text.contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

Parts split(const QString& address) {
    const QString t = address.trimmed();
    const qsizetype start = t.indexOf(QStringLiteral("://")) + 3;
    qsizetype end = t.indexOf(u'/', start);
    if (end < 0)
        end = t.size();
    const qsizetype at = t.lastIndexOf(u'@', end - 1);
    const qsizetype queryAt = t.indexOf(u'?', at >= start ? at : start);
    if (queryAt >= 0 && queryAt < end)
        end = queryAt;
    Parts parts{t.left(start), t.mid(start, end - start), t.mid(end), {}};
    if (const qsizetype q = parts.path.indexOf(u'?'); q >= 0) {
        parts.query = parts.path.mid(q + 1);
        parts.path.truncate(q);
    }
    return parts;
}

HostAndPort hostAndPort(const QString& hostPart) {
    HostAndPort result;
    QString host = hostPart;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        const QString after = close < 0 ? QString() : host.mid(close + 1);
        if (close < 0 || !(after.isEmpty() || after.startsWith(u':'))) {
            result.valid = false;
            return result;
        }
        result.hasPort = !after.isEmpty();
        result.port = after.mid(1);
        host = host.mid(1, close - 1);
    } else if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
        result.hasPort = true;
        result.port = host.mid(colon + 1);
        host.truncate(colon);
    }
    result.host = QUrl::fromPercentEncoding(host.toUtf8());
    return result;
}

QString shown(const QString& address) {
    if (!dialect::isServerUri(address))
        return address;
    const Parts parts = split(address);
    QStringList kept;
    for (const QString& parameter : parts.query.split(u'&', Qt::SkipEmptyParts))
        if (!parameterCarriesPassword(parameter))
            kept.append(parameter);
    const QString query = kept.isEmpty() ? QString() : u'?' + kept.join(u'&');
    // An '@' past the authority: a password with a '/' in it cut the address there, and its rest lies in
    // what reads as the host and the path.
    if (parts.path.contains(u'@'))
        return parts.scheme + kHidden + query;
    QString hostPart = parts.authority;
    QString user;
    // The last '@': a password may hold one of its own, unencoded.
    if (const qsizetype at = hostPart.lastIndexOf(u'@'); at >= 0) {
        user = hostPart.left(at).section(u':', 0, 0);
        hostPart = hostPart.mid(at + 1);
        user = hiddenIfPassword(user) + u'@';
    }
    const QString path = parts.path.isEmpty() ? QString() : u'/' + hiddenIfPassword(parts.path.mid(1));
    return parts.scheme + user + hiddenIfPassword(hostPart) + path + query;
}

QString optionRefusal(const QString& key, const QString& value) {
    static const QRegularExpression word(QStringLiteral("^[a-z_]+$"));
    if (carriesPassword(key) || carriesPassword(value))
        return passwordRefusal();
    if (!word.match(key).hasMatch())
        return QStringLiteral("The database address holds '%1', which is no connection option.").arg(key);
    if (value.contains(u';'))
        return QStringLiteral("The value of the database address's option %1 must not hold a ';'.").arg(key);
    return {};
}

QString connectOptions(const QList<QPair<QString, QString>>& options) {
    QStringList pairs;
    for (const auto& [key, value] : options) {
        QString quoted = value;
        quoted.replace(u'\\', QStringLiteral("\\\\"));
        quoted.replace(u'\'', QStringLiteral("\\'"));
        pairs.append(key + QStringLiteral("='") + quoted + u'\'');
    }
    return pairs.join(u' ');
}

QString quotedIdentifier(const QString& name) {
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace brevoro::address
