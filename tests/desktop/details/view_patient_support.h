#pragma once
// The road into the details window that a user takes: a click on a patient's row of the main list, then
// View.

#include "desktop/core/FormSlot.h"
#include "desktop/details/frmDetails.h"
#include "desktop/patient_list/frmMain.h"
#include "patient_list/PatientVisitGrid.h"
#include "support/UserInput.h"

#include <QTest>

#include <functional>

namespace brevoro::test {

// A click on the patient's name in the main list and View (or another command of the main window that
// opens the details window); `play` is the user in the details window.
inline void viewPatient(frmMain& main, qint64 patientId, const std::function<void(frmDetails&)>& play,
                        const char* command = "cmdView") {
    PatientVisitGrid& grid = main.grid();
    const QModelIndex patient = grid.gridModel().patientIndex(patientId);
    QVERIFY2(patient.isValid(), "the patient is not in the main list");
    // On the name, as a user picks a patient (the flag column would mark it for the handheld).
    int column = 0;
    while (column < grid.model()->columnCount() &&
           grid.gridModel().columnKeyAt(patient.siblingAtColumn(column)) != QLatin1String("Last_Name_NV"))
        ++column;
    testing::clickRow(grid, patient.row(), column);
    if (QTest::currentTestFailed())
        return;
    bool shown = false;
    ScopedModalShowHandler user([&](QWidget& dialog) {
        auto* details = qobject_cast<frmDetails*>(&dialog);
        if (!details)
            return;
        shown = true;
        testing::showForInput(*details);
        play(*details);
    });
    testing::press(main, command);
    QVERIFY2(shown, qPrintable(QStringLiteral("%1 opened no details window").arg(QLatin1String(command))));
}

} // namespace brevoro::test
