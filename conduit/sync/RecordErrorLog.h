#pragma once

#include "handheld/RecordError.h"

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

// Writes each record error as the Sync Error block of its class and operation.
void logRecordErrors(palm::SystemAdapter& system, const QList<RecordError>& errors);

} // namespace brevoro::conduit
