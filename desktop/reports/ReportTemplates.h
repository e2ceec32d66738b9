#pragma once

#include "desktop/reports/ReportLayout.h"

namespace brevoro::report {

// The ten report designs the program carries, by name ("rptBrevoro30", "rptCPT", …).
QStringList templateNames();
// Throws BrevoroError for an unknown name.
const ReportTemplate& reportTemplate(const QString& name);

// The design a report type (0 to 15) shows; empty for any other value.
QString templateForType(qint32 rptType);
// Report types whose viewer is modal over its owner (5 and 11).
bool isModalType(qint32 rptType);
constexpr qint32 kReportTypeCount = 16;

// The record sources: the charge reports read from the patient down to the codes (a patient or visit
// without charges still shows), the code reports from the charge outwards.
const RecordSource& chargeSource();
const RecordSource& codeSource();

} // namespace brevoro::report
