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
// the host's place, which a URL parser refuses. Nothing is decoded.
struct Parts {
    QString scheme;    // "postgresql://"
    QString authority; // [user[:password]@]host[:port]
    QString path;      // "/name"
    QString query;     // after the '?'
};
Parts split(const QString& address);

// The address as a message, a log or a report may show it. A postgresql:// address loses any password it
// holds: the one after the user name ("user:secret@"), every parameter whose name is a password's, and
// every parameter whose value would hand one on. A file path is shown as it is.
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
