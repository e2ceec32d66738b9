#pragma once

#include "common/Error.h"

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

// An error the conduit raises itself, with a number its handlers test for: the system's one error type
// with the conduit as its source.
inline BrevoroError ConduitError(qint32 number, QString description,
                                 QString source = QStringLiteral("brevoro_conduit")) {
    return BrevoroError(number, std::move(description), std::move(source));
}

} // namespace brevoro::conduit
