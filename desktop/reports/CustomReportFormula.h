#pragma once

#include <QString>

namespace brevoro {

// What the custom report dialog holds when Run Report is clicked.
struct CustomReportCriteria {
    // A text with its match mode: 0 "Is Equal To", 1 "Begins With", 2 "Ends With", 3 "Contains"; -1 when
    // no mode is chosen (typed text in the mode box), which leaves the criterion out.
    struct Match {
        QString text;
        int mode = 0;
    };
    Match account;
    Match lastName;
    Match location;
    QString dischargeStart; // date texts as typed or picked, already checked to read as dates
    QString dischargeEnd;
    QString chargingPhysician;
    QString procedureStart;
    QString procedureEnd;
    QString chargeCode;
    int chargeType = 0; // 0 CPT, 1 ICD-9, -1 none chosen
    bool condensed = false;
};

// Where Run Report sends its formula.
struct CustomReportRequest {
    enum class Target { Nothing, Viewer, PrintOptions };
    Target target = Target::Nothing;
    QString formula;
    qint32 rptType = 0;
};

namespace customreport {

// The selection formula of the criteria and where it goes: with a charge code straight to the viewer
// (type 2 for CPT, 1 for ICD-9, inactive patients and visits left out); without one to the print options
// (type 14 when condensed, else 0); a code with no charge type chosen goes nowhere.
CustomReportRequest build(const CustomReportCriteria& criteria);

// formula + " and {Patient_T.Inactive_BT} = False and {Visit_T.Inactive_BT} = False"
QString AppendActiveFilter(const QString& formula);

} // namespace customreport
} // namespace brevoro
