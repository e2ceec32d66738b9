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

} // namespace brevoro::schema
