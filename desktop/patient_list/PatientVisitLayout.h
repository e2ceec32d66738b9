#pragma once

#include "desktop/core/GridLayout.h"

namespace brevoro::patientvisitlayout {

constexpr int kPatientBand = 0;
constexpr int kVisitBand = 1;
inline const QString kListName = QStringLiteral("PatientVisitList");
inline const QString kDisplayGender = QStringLiteral("Display_Gender"); // unbound, band 0
inline const QString kChargingPhy = QStringLiteral("Charging_Phy");     // unbound, band 1

// The bound columns of each band, in the order of the data.
const QStringList& patientFields();
const QStringList& visitFields();

// The built-in layout: the bound columns in data order, the unbound ones added, positions set and
// captions, widths and hidden columns as the list has always shipped.
GridLayout defaultLayout();

// Settings applied after every load, whatever the file says: Patient_Type_ID hidden, "Assistant"
// (2500 wide) directly after the referring physician, both "Synch" columns shown, both
// charging-physician columns captioned "Charging Physician".
void applyFixedSettings(GridLayout& layout);

// A loaded layout made to fit the data: two bands, columns the data does not have dropped, columns it
// lacks added with their default settings at their default place. nullopt when it has no two bands.
std::optional<GridLayout> reconcile(GridLayout loaded);

// The whole layout step when the grid is bound: the file if it is usable (reconciled), else the default
// layout; then the fixed settings; then the file is rewritten.
GridLayout initializeLayout(const QString& filePath);

} // namespace brevoro::patientvisitlayout
