#include "desktop/patient_list/TreeWrites.h"

#include "common/Database.h"
#include "desktop/core/PatientVisitTree.h"

namespace brevoro {

void writeAtomically(DbConnection& connection, PatientVisitTree& tree, const std::function<void()>& writes) {
    try {
        // The writes set values chosen before they start, so a rerun writes the same ones again.
        connection.runTransaction(writes);
    } catch (...) {
        // The tree's cached rows may hold values the rollback took back.
        try {
            if (tree.isOpen())
                tree.requery();
        } catch (const BrevoroError&) {
            // The write's own failure is the one the user must see; a failed re-read must not hide it.
        }
        throw;
    }
}

} // namespace brevoro
