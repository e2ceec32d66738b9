#pragma once

#include "desktop/patient_list/PatientVisitGridModel.h"

namespace brevoro::test {

// The place of a band's column among the columns the band shows, or -1 when it is not shown.
inline int shownSlotOf(const PatientVisitGridModel& model, int band, const QString& key) {
    const QList<GridColumn> shown = model.layout().bands[band].shown();
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i].key == key)
            return i;
    return -1;
}

} // namespace brevoro::test
