#pragma once

#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/GridLayout.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <QFile>

namespace brevoro::test {

// The program's one data environment opened on a fixture as start-up leaves it for the main window
// (the preferences read), without the layout file an earlier test saved.
inline void openMainWindowData(const FixtureDb& db) {
    deBrevoroPC::instance().BrevoroConnPC().open(db.path());
    g_strDatabasePath = db.path();
    deBrevoroPC::instance().open(cmd::Prefs);
    QFile::remove(gridlayoutfile::pathFor(QStringLiteral("PatientVisitList")));
}

// Every window released and the data environment closed, for the next test.
inline void closeMainWindowData() {
    releaseAllForms();
    deBrevoroPC::instance().closeAll();
    deBrevoroPC::instance().BrevoroConnPC().close();
}

} // namespace brevoro::test
