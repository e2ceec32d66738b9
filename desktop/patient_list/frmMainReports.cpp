/*
 * Starts three kinds of report from the main window: the custom report, a report on one CPT or
 * ICD-9 code, and a report on the selected patient. The custom report is left to its criteria
 * dialog. The other two build a selection formula through reportformula and pass it to frmReport
 * with a report type number. Form slots are released after use, except that the code dialog stays
 * loaded when it ends without a code.
 */
#include "desktop/patient_list/frmMain.h"

#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/patient_list/ReportFormula.h"
#include "desktop/reports/frmPreDefinedReportCriteria.h"
#include "desktop/reports/frmReport.h"
#include "desktop/reports/frmReportCriteria.h"

#include <QComboBox>
#include <QLineEdit>

namespace brevoro {

void frmMain::mnu_Report_Custom_Click() {
    runEventHandler(this, [&] {
        CheckTopForm();
        // The list's presence is tested first, because the count is read through patientList().
        if (!holdsPatientList() || patientList()->patientCount() < 1) {
            msgBox(QStringLiteral("There are no records to run a report on."), PromptButtons::Ok,
                   PromptIcon::Information, QStringLiteral("No Records"), this);
            return;
        }
        FormSlot<frmReportCriteria>::get().ShowForm(this);
        FormSlot<frmReportCriteria>::release();
    });
}

void frmMain::mnuCodeEquals_Click(int codeType) {
    runEventHandler(this, [&] {
        CheckTopForm();
        frmPreDefinedReportCriteria& dialog = FormSlot<frmPreDefinedReportCriteria>::get();
        dialog.ShowForm(this, codeType);
        CodeReportCriteria criteria;
        // A codeType of 0 means CPT; every other value is treated as ICD-9.
        criteria.codeType =
            codeType == 0 ? CodeReportCriteria::CodeType::Cpt : CodeReportCriteria::CodeType::Icd9;
        criteria.code = dialog.Text1->text().trimmed();
        // Cancel is tested before the empty code, so a cancelled dialog is released whether or not
        // a code was typed.
        if (dialog.bCancelButton) {
            FormSlot<frmPreDefinedReportCriteria>::release();
            return;
        }
        if (criteria.code.isEmpty())
            return; // closed without a choice: the dialog stays loaded for the next use
        criteria.location = dialog.cmbLocation->currentText();
        criteria.chargingPhysician = dialog.cmbChargingPhysician->Text();
        criteria.startDate = dialog.txtProcedureStartDate->Text();
        criteria.endDate = dialog.txtProcedureEndDate->Text();
        // The criteria are copied out of the dialog's controls and the formula is built before the
        // release, as nothing may be read from the dialog after it.
        const QString formula = reportformula::codeReport(criteria);
        FormSlot<frmPreDefinedReportCriteria>::release();
        // The code reports' viewer is modeless: it opens a window of its own that stays beside this one.
        FormSlot<frmReport>::get().ShowForm(this, formula, reportformula::codeReportType(criteria.codeType));
        FormSlot<frmReport>::release();
    });
}

void frmMain::mnuReportCurrentSelectedPatient_Click() {
    runEventHandler(this, [&] {
        CheckTopForm();
        const QModelIndex active = m_grid->activeRow();
        const auto kind = m_grid->gridModel().rowKind(active);
        if (kind != PatientVisitGridModel::RowKind::Patient &&
            kind != PatientVisitGridModel::RowKind::Visit) {
            msgBox(QStringLiteral("No current record selected.  Select a record to run this report."),
                   PromptButtons::Ok, PromptIcon::Information, QStringLiteral("No Current Record"), this);
            return;
        }
        // A visit row also leads to a report by patient id; its visit id plays no part.
        const QString formula = reportformula::patientReport(m_grid->gridModel().patientIdAt(active));
        FormSlot<frmReport>::get().ShowForm(this, formula, 5);
        FormSlot<frmReport>::release();
    });
}

} // namespace brevoro
