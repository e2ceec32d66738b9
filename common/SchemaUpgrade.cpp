#include "common/SchemaUpgrade.h"

#include "common/Database.h"
#include "common/ErrorTexts.h"

#include <QSet>

#include <functional>

namespace brevoro::schema {

namespace {

bool holdsOne(QSqlQuery query) {
    return query.next() && query.value(0).toLongLong() > 0;
}

} // namespace

void changeSchema(DbConnection& connection, const std::function<void()>& change) {
    // As a statement does: a closed connection keeps the reason it could not be opened.
    if (!connection.isOpen())
        throw BrevoroError(errnum::kConnectionClosed, errtext::kObjectClosed, QStringLiteral("DbConnection.BeginTrans"));
    // The schema lock is taken first (on a file the write lock), so the second program's look reads what
    // the first committed; a transaction that read first could not write on its stale snapshot while
    // another program keeps writing. A server's deadlock is tried again; a file still locked after the busy
    // timeout is not, so that a start-up waits no longer than that.
    if (connection.isServer()) {
        connection.runTransaction(change, writes::Lock::Schema);
        return;
    }
    DbConnection::Transaction transaction(connection, writes::Lock::Schema);
    change();
    transaction.commit();
}

bool hasColumn(DbConnection& connection, const QString& table, const QString& column) {
    if (connection.isServer())
        return holdsOne(connection.exec(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                                       "table_schema = current_schema() AND table_name = lower(?) "
                                                       "AND column_name = lower(?)"),
                                        {table, column}));
    return holdsOne(connection.exec(
        QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, column}));
}

bool hasTable(DbConnection& connection, const QString& table) {
    if (connection.isServer())
        return holdsOne(connection.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                                       "table_schema = current_schema() AND table_name = lower(?)"),
                                        {table}));
    return holdsOne(connection.exec(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table}));
}

QHash<QString, QSet<QString>> columnsOf(DbConnection& connection, const QStringList& tables) {
    QHash<QString, QSet<QString>> columns;
    const auto read = [&](QSqlQuery rows) {
        while (rows.next())
            columns[rows.value(0).toString().toLower()].insert(rows.value(1).toString().toLower());
    };
    if (connection.isServer()) {
        QStringList markers;
        QVariantList names;
        for (const QString& table : tables) {
            markers.append(QStringLiteral("lower(?)"));
            names.append(table);
        }
        read(connection.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns WHERE "
                                            "table_schema = current_schema() AND table_name IN (%1)")
                                 .arg(markers.join(QStringLiteral(", "))),
                             names));
        return columns;
    }
    for (const QString& table : tables)
        read(connection.exec(QStringLiteral("SELECT ?, name FROM pragma_table_info(?)"), {table, table}));
    return columns;
}

QSet<QString> indexNames(DbConnection& connection) {
    QSet<QString> names;
    QSqlQuery indexes = connection.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    while (indexes.next())
        names.insert(indexes.value(0).toString().toLower());
    return names;
}

void addMissingParts(DbConnection& connection, const MissingParts& missing) {
    if (!missing.any())
        return;
    changeSchema(connection, [&] {
        if (missing.patientType && !hasColumn(connection, QStringLiteral("Patient_T"), QStringLiteral("Patient_Type_ID")))
            connection.exec(kAddPatientTypeSql);
        if (missing.assisting && !hasColumn(connection, QStringLiteral("Visit_T"), QStringLiteral("Assisting_NV")))
            connection.exec(kAddAssistingSql);
        if (missing.cptFavorites && !hasTable(connection, QStringLiteral("lkPalmCPT_T"))) {
            connection.exec(kCreateCptFavoritesSql);
            // An empty table takes its unique key at once, with the table.
            for (const UniqueKey& key : uniqueKeys())
                if (key.table.compare(QStringLiteral("lkPalmCPT_T"), Qt::CaseInsensitive) == 0)
                    connection.exec(createUniqueKeySql(key));
        }
    });
}

void addListIndexes(DbConnection& connection) {
    if (!indexNames(connection).contains(kChargeLatestPhysicianIndex.toLower()))
        changeSchema(connection, [&] { connection.exec(kChargeLatestPhysicianIndexSql); });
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
    // Read first, without a lock: a database that has its keys (as an installation makes it) is not
    // touched. A CREATE INDEX, even of one that exists, waits for every uncommitted write of its table
    // and holds off every write after it until it ends.
    const QSet<QString> present = indexNames(connection);
    for (const UniqueKey& key : uniqueKeys()) {
        if (present.contains(key.index.toLower()))
            continue;
        try {
            changeSchema(connection, [&] { connection.exec(createUniqueKeySql(key)); });
        } catch (const BrevoroError& error) {
            // A server gone is no index left off: nothing more can be added, and the caller says why.
            if (error.number() == errnum::kServerUnreachable)
                throw;
            leftOff.append(QStringLiteral("%1: %2").arg(key.table, error.description()));
        }
    }
    connection.clearErrors();
    return leftOff;
}

bool hasRefreshCount(DbConnection& connection) {
    if (!connection.isOpen())
        return false; // the failed open's own errors stay for the caller to report
    try {
        connection.exec(kProbeRefreshCountSql);
        return true;
    } catch (const BrevoroError& error) {
        if (error.number() == errnum::kServerUnreachable)
            throw;
        // The column's absence is the answer, not an error a later report should name.
        connection.clearErrors();
        return false;
    }
}

bool addRefreshCount(DbConnection& connection) {
    if (!connection.isOpen() || hasRefreshCount(connection))
        return connection.isOpen();
    try {
        changeSchema(connection, [&] {
            if (!hasColumn(connection, QStringLiteral("Prefs_T"), QStringLiteral("Refresh_Count_IN")))
                connection.exec(kAddRefreshCountSql);
        });
    } catch (const BrevoroError& error) {
        if (error.number() == errnum::kServerUnreachable)
            throw;
        // A login that may not alter tables; the probe says.
        connection.clearErrors();
    }
    return hasRefreshCount(connection);
}

} // namespace brevoro::schema
