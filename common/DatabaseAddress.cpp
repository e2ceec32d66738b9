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
    const qsizetype queryAt = t.indexOf(u'?', start);
    if (end < 0 || (queryAt >= 0 && queryAt < end))
        end = queryAt >= 0 ? queryAt : t.size();
    Parts parts{t.left(start), t.mid(start, end - start), t.mid(end), {}};
    if (const qsizetype q = parts.path.indexOf(u'?'); q >= 0) {
        parts.query = parts.path.mid(q + 1);
        parts.path.truncate(q);
    }
    return parts;
}

QString shown(const QString& address) {
    if (!dialect::isServerUri(address))
        return address;
    const Parts parts = split(address);
    QString authority = parts.authority;
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QString userInfo = authority.left(at);
        if (const qsizetype colon = userInfo.indexOf(u':'); colon >= 0)
            authority = userInfo.left(colon) + authority.mid(at);
    }
    QStringList kept;
    for (const QString& parameter : parts.query.split(u'&', Qt::SkipEmptyParts))
        if (!parameterCarriesPassword(parameter))
            kept.append(parameter);
    return parts.scheme + authority + parts.path + (kept.isEmpty() ? QString() : u'?' + kept.join(u'&'));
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
