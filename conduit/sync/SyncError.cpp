/*
 * Rethrows the exception being handled and sorts it by type, so that every handler gets the same
 * three fields.
 */
#include "conduit/sync/SyncError.h"

#include "common/Error.h"

#include <exception>

namespace brevoro::conduit {

ErrorInfo currentErrorInfo() {
    try {
        // With no exception being handled, this rethrow ends the program through std::terminate.
        throw;
    } catch (const BrevoroError& e) {
        return {e.number(), e.source(), e.description()};
    } catch (const std::exception& e) {
        return {errnum::kProviderUnspecified, QStringLiteral("brevoro_conduit"),
                QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {errnum::kProviderUnspecified, QStringLiteral("brevoro_conduit"),
                QStringLiteral("An unknown error occurred.")};
    }
}

} // namespace brevoro::conduit
