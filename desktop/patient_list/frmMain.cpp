#include "patient_list/frmMain.h"

#include "common/Error.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmSplash.h"

#include <QHeaderView>
#include <QTableView>

namespace brevoro {

frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("ssugPatientVisitList"));
    setCentralWidget(m_grid);
    resize(1024, 700);
}

void frmMain::ShowForm(int p_intRole) {
    try {
        deBrevoroPC& de = deBrevoroPC::instance();
        ResultSet& patients = de.rs(QStringLiteral("PatientList"));
        if (!patients.isOpen())
            de.run(QStringLiteral("PatientList"));
        m_grid->setModel(&patients);
        if (g_blnSplashShown) {
            FormSlot<frmSplash>::release();
            g_blnSplashShown = false;
        }
        show();
    } catch (BrevoroError& e) {
        wrapForMethod(e, QStringLiteral("frmMain.ShowForm(%1)").arg(p_intRole),
                      QStringLiteral("An unexpected error occurred while showing the Main form:"),
                      deBrevoroPC::instance().BrevoroConnPC().errors());
        throw;
    }
}

} // namespace brevoro
