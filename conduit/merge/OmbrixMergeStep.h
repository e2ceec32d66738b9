#pragma once

#include "conduit/merge/MergeErrorLog.h"

#include <QString>

#include <utility>

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

// A step of an Ombrix merge failed and has written its own Sync Error block: the record's merge ends
// there and counts as failed.
struct OmbrixStepFailed {};

// Runs one step of an Ombrix merge under its own name: a failure is logged as the step's Sync Error
// block and ends the record, so that nothing after a failed write runs on a half-merged record.
template <typename Body>
void runOmbrixStep(palm::SystemAdapter& system, const QString& module, const QString& sub, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const OmbrixStepFailed&) {
        throw;
    } catch (...) {
        logMergeError(system, module, sub);
        throw OmbrixStepFailed{};
    }
}

} // namespace brevoro::conduit
