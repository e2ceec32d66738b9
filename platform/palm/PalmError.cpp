/*
 * Builds the handheld code's errors as values; callers do the throwing.
 */
#include "platform/palm/PalmError.h"

namespace brevoro::palm {

BrevoroError PalmError(qint32 number, const QString& description, const QString& source) {
    return BrevoroError(number, description, source);
}

} // namespace brevoro::palm
