#pragma once

#include "desktop/core/GridLayout.h"

namespace brevoro::charges {

// The charge grid's layout file: "GridLayoutChargeList.grd".
inline const QString kChargeGridListName = QStringLiteral("ChargeList");

// The charge grid's default columns in display order: Date, CPT Code, CPT Desc, Mod #, ICD Code and
// ICD Desc shown, every other column of the charge list hidden. Widths in twips.
GridBand defaultChargeGridBand();

} // namespace brevoro::charges
