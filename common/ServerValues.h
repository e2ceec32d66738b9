#pragma once
// Inside the data layer only: values and statements as a server's client library takes them, for the
// statements the data layer runs through the library itself rather than the driver.

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <vector>

namespace brevoro {

// The values of one run, as the server reads them: text, or none for Null. The server gives each the type
// the statement needs where it stands, as it does for a quoted literal.
struct ServerValues {
    std::vector<QByteArray> texts;
    std::vector<bool> null;
    static ServerValues of(const QVariantList& values);
    // As the client library takes them: pointers into texts, null for Null.
    std::vector<const char*> pointers() const;
};

// The statement with its value markers numbered as the server reads them: `?` -> $1, $2, ...
// (quoted texts and names are left alone).
QByteArray numberedMarkers(const QString& sql);

} // namespace brevoro
