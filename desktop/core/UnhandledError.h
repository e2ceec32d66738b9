#pragma once

#include "common/Error.h"

#include <QString>

class QWidget;

namespace brevoro {

// An error that reached the top of an event handler with no handler of its own on the way: the user
// sees its number and description (critical icon, OK, program title) and the program goes on.
QString unhandledErrorText(const BrevoroError& error);
void reportUnhandledError(const BrevoroError& error, QWidget* parent = nullptr);

// Runs an event handler's body; a failure leaving it is reported as above. Returns false after a failure.
template <typename Body> bool runEventHandler(QWidget* parent, Body&& body) {
    try {
        body();
        return true;
    } catch (const BrevoroError& e) {
        reportUnhandledError(e, parent);
    } catch (const std::exception& e) {
        reportUnhandledError(BrevoroError(errnum::kProviderUnspecified, QString::fromLocal8Bit(e.what())),
                             parent);
    } catch (...) {
        // Whatever else is thrown must not end the program either.
        reportUnhandledError(BrevoroError(errnum::kProviderUnspecified, QStringLiteral("Unspecified error")),
                             parent);
    }
    return false;
}

} // namespace brevoro
