/*
 * Reads and writes single values of the preferences row through the result set that deBrevoroPC
 * holds for one command. The readers use the set the caller passes and answer false or nothing
 * when it is closed or empty. writeFlag() fetches the shared set itself and runs the command first
 * if that set is closed.
 */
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
} // namespace

ResultSet& requery() {
    deBrevoroPC& de = deBrevoroPC::instance();
    ResultSet& prefs = de.rs(kCommand);
    // An open set is closed before the command runs again.
    if (prefs.isOpen())
        prefs.close();
    return de.run(kCommand);
}

bool flag(const ResultSet& prefs, Flag which) {
    if (!prefs.isOpen() || prefs.recordCount() == 0)
        return false;
    return prefs.value(0, column(which)).toInt() != 0;
}

std::optional<qint64> refreshCount(const ResultSet& prefs) {
    const int field = prefs.fieldIndex(col::Refresh_Count_IN);
    if (!prefs.isOpen() || prefs.recordCount() == 0 || field < 0)
        return std::nullopt;
    return prefs.value(0, field).toLongLong();
}

// The column is written alone, through the set's row key, so the row's other values are left as stored.
void writeFlag(Flag which, bool value) {
    ResultSet& shared = deBrevoroPC::instance().rs(kCommand);
    ResultSet& prefs = shared.isOpen() ? shared : requery();
    // Without a row the call changes nothing.
    if (prefs.recordCount() > 0)
        prefs.setValue(0, column(which), value ? 1 : 0);
}

} // namespace brevoro::prefsrow
