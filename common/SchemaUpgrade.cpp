#include "common/SchemaUpgrade.h"

#include "common/Database.h"

namespace brevoro::schema {

void addMissingParts(DbConnection& connection, const MissingParts& missing) {
    if (!missing.any())
        return;
    DbConnection::Transaction transaction(connection);
    if (missing.patientType)
        connection.exec(kAddPatientTypeSql);
    if (missing.assisting)
        connection.exec(kAddAssistingSql);
    if (missing.cptFavorites)
        connection.exec(kCreateCptFavoritesSql);
    transaction.commit();
}

void addListIndexes(DbConnection& connection) {
    connection.exec(kChargeLatestPhysicianIndexSql);
}

bool hasRefreshCount(DbConnection& connection) {
    try {
        connection.exec(kProbeRefreshCountSql);
        return true;
    } catch (const BrevoroError&) {
        return false;
    }
}

bool addRefreshCount(DbConnection& connection) {
    if (hasRefreshCount(connection))
        return true;
    try {
        connection.exec(kAddRefreshCountSql);
    } catch (const BrevoroError&) {
        // Another PC's program may have added it in the meantime; the probe says.
    }
    return hasRefreshCount(connection);
}

} // namespace brevoro::schema
