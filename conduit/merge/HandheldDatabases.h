#pragma once

#include "platform/palm/RecordAdapter.h"

#include <memory>

namespace brevoro::palm {
class DbQuery;
} // namespace brevoro::palm

namespace brevoro::conduit {

// The handheld's "Patients", "Visits" and "Charge" databases as the pass holds them open.
struct HandheldDatabases {
    std::unique_ptr<palm::RecordAdapter> patients;
    std::unique_ptr<palm::RecordAdapter> visits;
    std::unique_ptr<palm::RecordAdapter> charges;

    // Opens the three, in that order. PalmError DatabaseNotFound for a missing one.
    void open(palm::DbQuery& dbQuery);
    void release();
    bool isOpen() const { return patients && visits && charges; }
};

} // namespace brevoro::conduit
