#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What the data layer does with a database address (the registry value `Database`, an install tool's
// argument) beyond reading it: showing it in a message, handing its options to the server's client
// library, and naming a database in SQL. An address never carries a password, and a message never shows
// one, whatever an address holds.
namespace brevoro::address {

// A postgresql:// address cut into its parts, read by hand: a socket folder is written percent-encoded in
// the host's place, which a URL parser refuses. Nothing is decoded. As in the client library, the
// authority ends at the first '/', and at a '?' unless an '@' follows that '?' before the '/' (then the
// '?' is a password's).
struct Parts {
    QString scheme;    // "postgresql://"
    QString authority; // [user[:password]@]host[:port]
    QString path;      // "/name"
    QString query;     // after the '?'
};
Parts split(const QString& address);

// The authority's host and port, cut apart before either is decoded: an encoded socket folder
// (%2Fsocket%2Fdir:5521) keeps its port, and an IPv6 host ([::1]:5521) loses its brackets. `port` is
// empty where the authority names none; `valid` is false for a bracket left open or text after it.
struct HostAndPort {
    QString host; // decoded
    QString port; // as written
    bool hasPort = false;
    bool valid = true;
};
HostAndPort hostAndPort(const QString& hostPart);

// The address as a message, a log or a report may show it: every address a user or a log sees passes
// through here. A postgresql:// address loses any password it holds, wherever it stands: the one after
// the user name ("user:secret@", an '@' in it included), every parameter whose name is a password's or
// whose value would hand one on, and a user name, host, port or database name that holds one (an address
// that cannot be read, a bad port or no database name, is shown too). Such a part is shown as "***". A
// file path is shown as it is.
QString shown(const QString& address);

// True when a name or a value of an address names a password or would hand one to the client library
// ("password", "sslpassword", a value holding "password=").
bool carriesPassword(const QString& text);

// What refuses an address that holds a password.
QString passwordRefusal();

// The further options of a server address, as the client library reads them in its connection text: each
// value in single quotes, a quote or backslash in it escaped, so that no value can carry another option.
// The pairs have been checked by checkedOption.
QString connectOptions(const QList<QPair<QString, QString>>& options);

// Why the option `key`=`value` cannot go to the client library, or empty when it may: a name that is no
// option word (letters and '_'), a password in any form, or a ';' (the driver turns each into a space).
QString optionRefusal(const QString& key, const QString& value);

// A name as an SQL identifier: in double quotes, a quote in it doubled. The server keeps it as written:
// `BrevoroProd` names BrevoroProd, never brevoroprod, and a '-' is part of the name.
QString quotedIdentifier(const QString& name);

} // namespace brevoro::address
