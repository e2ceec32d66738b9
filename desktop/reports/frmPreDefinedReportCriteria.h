#pragma once

#include "desktop/core/PendingWindow.h"

class QComboBox;
class QLineEdit;

namespace brevoro {

// The code report dialog (a CPT or ICD-9 code with optional location, charging physician and procedure
// dates). Not part of this version yet: ShowForm tells the user so and returns as after Cancel.
class frmPreDefinedReportCriteria : public PendingWindow {
public:
    frmPreDefinedReportCriteria();

    bool bCancelButton = false;

    // Read by the caller after ShowForm returns.
    QLineEdit* Text1;
    QComboBox* cmbLocation;
    QComboBox* cmbChargingPhysician;
    QLineEdit* txtProcedureStartDate;
    QLineEdit* txtProcedureEndDate;

    // CodeType 0: a CPT code report; 1: an ICD-9 code report.
    void ShowForm(QWidget* p_frmOwner, int CodeType);
};

} // namespace brevoro
