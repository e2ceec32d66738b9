/*
 * Runs a record operation and turns a BrevoroError thrown in it into a returned RecordError.
 */
#include "handheld/RecordError.h"

#include "common/Error.h"

namespace brevoro::conduit {

std::optional<RecordError> runRecordOperation(const QString& module, const QString& procedure,
                                              const std::function<void()>& body) {
    // An exception of another type goes on to the caller.
    try {
        body();
        return std::nullopt;
    } catch (const BrevoroError& e) {
        return RecordError{module, procedure, e.number(), e.source(), e.description()};
    }
}

} // namespace brevoro::conduit
