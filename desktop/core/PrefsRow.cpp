#include "desktop/core/PrefsRow.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/deBrevoroPC.h"

namespace brevoro::prefsrow {

namespace {
const QString kCommand = cmd::Prefs;

QString column(Flag which) {
    return which == Flag::RefreshStatus ? col::Refresh_Status_BT : col::Synch_Suppress_BT;
}

// The table holds one row; the statements name it by its lowest rowid in case a second row crept in.
QString updateStatement(Flag which) {
    switch (which) {
    case Flag::RefreshStatus:
        return QStringLiteral(
            "UPDATE Prefs_T SET Refresh_Status_BT = ? WHERE rowid = (SELECT min(rowid) FROM Prefs_T)");
    case Flag::SynchSuppress:
        return QStringLiteral(
            "UPDATE Prefs_T SET Synch_Suppress_BT = ? WHERE rowid = (SELECT min(rowid) FROM Prefs_T)");
    }
    return {};
}
} // namespace

ResultSet& requery() {
    deBrevoroPC& de = deBrevoroPC::instance();
    ResultSet& prefs = de.rs(kCommand);
    if (prefs.isOpen())
        prefs.close();
    return de.run(kCommand);
}

bool flag(const ResultSet& prefs, Flag which) {
    if (!prefs.isOpen() || prefs.recordCount() == 0)
        return false;
    return prefs.value(0, column(which)).toInt() != 0;
}

void writeFlag(Flag which, bool value) {
    deBrevoroPC& de = deBrevoroPC::instance();
    de.BrevoroConnPC().exec(updateStatement(which), {value ? 1 : 0});
    ResultSet& prefs = de.rs(kCommand);
    if (prefs.isOpen() && prefs.recordCount() > 0)
        prefs.setCachedValue(0, prefs.fieldIndex(column(which)), value ? 1 : 0);
}

} // namespace brevoro::prefsrow
