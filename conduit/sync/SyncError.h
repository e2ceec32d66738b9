#pragma once

#include <QString>

namespace brevoro::conduit {

// What a conduit error handler knows of the error it caught: number, source and description, however
// the error was raised (the handheld stand-in, the database layer or anything else).
struct ErrorInfo {
    qint32 number = 0;
    QString source;
    QString description;
};

// Call only inside a catch block: describes the exception being handled. An exception of an unknown
// kind becomes the provider's unspecified error.
ErrorInfo currentErrorInfo();

// An error the conduit raises itself, with a number its handlers test for.
class ConduitError {
public:
    ConduitError(qint32 number, QString description, QString source = QStringLiteral("brevoro_conduit"))
        : info{number, std::move(source), std::move(description)} {}
    ErrorInfo info;
};

} // namespace brevoro::conduit
