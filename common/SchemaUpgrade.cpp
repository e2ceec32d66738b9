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

const QList<UniqueKey>& uniqueKeys() {
    // A code is one row whatever its year (the code windows refuse a number the table holds under any
    // year); a favourite is one row per number and year, and the conduit adds one without a year.
    static const QList<UniqueKey> keys = {
        {QStringLiteral("lkCharging_Physician_T_Name"), QStringLiteral("lkCharging_Physician_T"),
         QStringLiteral("Charging_Physician_NV")},
        {QStringLiteral("lkCPT_T_Number"), QStringLiteral("lkCPT_T"), QStringLiteral("CPT_Number_NV")},
        {QStringLiteral("lkICD_T_Number"), QStringLiteral("lkICD_T"), QStringLiteral("ICD_Number_NV")},
        {QStringLiteral("lkModifier_T_Number"), QStringLiteral("lkModifier_T"),
         QStringLiteral("Modifier_Number_NV")},
        {QStringLiteral("lkPalmEM_T_Number_Year"), QStringLiteral("lkPalmEM_T"),
         QStringLiteral("EM_Number_NV, coalesce(EM_Year_IN, 0)")},
        {QStringLiteral("lkPalmCPT_T_Number_Year"), QStringLiteral("lkPalmCPT_T"),
         QStringLiteral("CPT_Number_NV, coalesce(CPT_Year_IN, 0)")},
    };
    return keys;
}

QString createUniqueKeySql(const UniqueKey& key) {
    return QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(key.index, key.table, key.columns);
}

QStringList addUniqueKeys(DbConnection& connection) {
    QStringList leftOff;
    if (!connection.isOpen())
        return leftOff; // the failed open's own errors stay for the caller to report
    for (const UniqueKey& key : uniqueKeys()) {
        try {
            connection.exec(createUniqueKeySql(key));
        } catch (const BrevoroError& error) {
            leftOff.append(QStringLiteral("%1: %2").arg(key.table, error.description()));
        }
    }
    connection.clearErrors();
    return leftOff;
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
