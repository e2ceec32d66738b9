#pragma once

#include "platform/palm/RecordAdapter.h"

namespace brevoro::conduit {

// Where a record lives on the handheld: what the record adapter hands out with a record's bytes and
// takes back when the record is stored. None of it is part of the bytes.
struct HandheldRecordInfo {
    qint64 RecUniqueID = 0; // 0: not on the handheld yet (storing it adds a record)
    qint32 RecCategory = 0;
    qint32 RecAttributes = 0;

    void SetRecordInfo(const palm::PalmRecord& record) {
        RecUniqueID = record.uniqueId;
        RecCategory = record.category;
        RecAttributes = record.attributes;
    }

    // The one attribute the conduit looks at.
    bool isChangedOnHandheld() const { return (RecAttributes & palm::recattr::Dirty) != 0; }
};

} // namespace brevoro::conduit
