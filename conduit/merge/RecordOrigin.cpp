#include "conduit/merge/RecordOrigin.h"

#include "common/ColumnNames.h"
#include "common/Database.h"
#include "common/SchemaUpgrade.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/SyncState.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit::origin {

namespace {
// The creation time of the handheld database the record came from.
const QString HandheldCreated = QStringLiteral("Handheld_Created_IN");
// What the record held when it was first merged (keyOf).
const QString RecordKey = QStringLiteral("Record_Key_NV");
// The token of the handheld set that gave the handheld the row's identifier; empty until one did.
const QString SentSet = QStringLiteral("Sent_Set_NV");
// The handheld set last committed for a user.
const QString SetTable = QStringLiteral("HotSync_Set_T");
const QString SetToken = QStringLiteral("Set_Token_NV");

quint32 createdOf(const MergeContext& ctx, const QString& database) {
    return ctx.state.HandheldCreated.value(database);
}

// The day alone: a date and time would be read through the time zone, for every record.
QString dayOf(const PalmOSDateType& date) {
    const std::optional<QDate> day = date.validDate();
    return day ? QString::number(day->toJulianDay()) : QString();
}

QString keyOf(const QStringList& fields) {
    return fields.join(QLatin1Char('\n')).toCaseFolded();
}

// A record is found by the origin table's key without its last column.
const QString KeyColumns = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ? AND %4 = ?")
                               .arg(col::HotSync_User_NV, col::Handheld_DB_NV, HandheldCreated, col::Record_ID);
} // namespace

void ensureTable(DbConnection& connection) {
    // Two PCs' first HotSyncs may make these tables at once: one after the other, each looking again.
    // A table of an earlier build, without the record key or the set that sent a record back, is made anew.
    schema::changeSchema(connection, [&] {
        if (!schema::hasColumn(connection, tbl::HotSync_Origin_T, RecordKey) ||
            !schema::hasColumn(connection, tbl::HotSync_Origin_T, SentSet))
            connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tbl::HotSync_Origin_T));
        connection.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, %6 INTEGER NOT NULL, "
                           "%4 INTEGER NOT NULL, %7 TEXT NOT NULL, %5 INTEGER NOT NULL, %8 TEXT NOT NULL DEFAULT '', "
                           "PRIMARY KEY (%2, %3, %6, %4, %7))")
                .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, col::Record_ID, col::Row_ID,
                     HandheldCreated, RecordKey, SentSet));
        connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL PRIMARY KEY, %3 TEXT NOT NULL)")
                            .arg(SetTable, col::HotSync_User_NV, SetToken));
    });
}

QString keyOf(const PtPatient& patient) {
    return patient.PatientAccount.isEmpty() ? keyOf({QString(), patient.LastName, patient.FirstName})
                                            : keyOf({patient.PatientAccount});
}

QString keyOf(const PtVisit& visit) {
    return keyOf({QString::number(visit.PatientID), dayOf(visit.DOA)});
}

QString keyOf(const PtCharge& charge) {
    return keyOf({QString::number(charge.VisitID), charge.CPT, charge.Modifier, charge.ICD9, dayOf(charge.ProcedureDate)});
}

namespace {
QString originKey(qint64 recordId, const QString& key) {
    return QString::number(recordId) + QLatin1Char('\n') + key;
}

// Every origin row of the database for the HotSync user and the database's creation time.
QHash<QString, KnownOrigin> originsOf(MergeContext& ctx, const QString& database) {
    static const QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ? AND %8 = ?")
                                   .arg(col::Record_ID, RecordKey, col::Row_ID, SentSet, tbl::HotSync_Origin_T,
                                        col::HotSync_User_NV, col::Handheld_DB_NV, HandheldCreated);
    PreparedStatement& query =
        ctx.de.runStatement(sql, {ctx.userInfo.hotSyncUserName(), database, qint64(createdOf(ctx, database))});
    QHash<QString, KnownOrigin> rows;
    while (query.next())
        rows.insert(originKey(query.value(0).toLongLong(), query.value(1).toString()),
                    {query.value(2).toLongLong(), !query.value(3).toString().isEmpty()});
    query.finish();
    return rows;
}
} // namespace

std::optional<Origin> rowOf(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key) {
    auto rows = ctx.state.Origins.find(database);
    if (rows == ctx.state.Origins.end())
        rows = ctx.state.Origins.insert(database, originsOf(ctx, database));
    const auto found = rows->constFind(originKey(recordId, key));
    if (found == rows->cend())
        return std::nullopt;
    return Origin{found->row, found->sentBack};
}

void remember(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key, qint64 rowId) {
    remember(ctx.de, ctx.userInfo.hotSyncUserName(), database, createdOf(ctx, database), recordId, key, rowId);
}

void remember(DE1& de, const QString& user, const QString& database, quint32 created, qint64 recordId,
              const QString& key, qint64 rowId) {
    // An origin row merged again (after a group undone) points at the row now written, not yet sent back.
    static const QString sql =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, ?, ?, '') "
                       "ON CONFLICT (%2, %3, %4, %5, %6) DO UPDATE SET %7 = excluded.%7, %8 = excluded.%8")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldCreated, col::Record_ID,
                 RecordKey, col::Row_ID, SentSet);
    de.write(sql, {user, database, qint64(created), recordId, key, rowId});
}

void markSentBackAllBut(DE1& de, const QString& user, const QString& token, const QList<const HandheldEntry*>& held,
                        const std::function<quint32(const QString& database)>& createdOf) {
    // The held records' rows not yet sent back are few: read them, mark the user's rows, and put those
    // back as they were.
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ''")
                               .arg(RecordKey, tbl::HotSync_Origin_T, KeyColumns, SentSet);
    QList<QVariantList> kept;
    for (const HandheldEntry* entry : held) {
        const QVariantList record{user, entry->database, qint64(createdOf(entry->database)),
                                  qint64(entry->original.uniqueId)};
        PreparedStatement& query = de.runStatement(select, record);
        while (query.next())
            kept.append(record + QVariantList{query.value(0).toString()});
        query.finish();
    }
    de.runStatement(QStringLiteral("UPDATE %1 SET %3 = ? WHERE %2 = ? AND %3 = ''")
                        .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, SentSet),
                    {token, user})
        .finish();
    const QString unmark =
        QStringLiteral("UPDATE %1 SET %2 = '' WHERE %3 AND %4 = ?").arg(tbl::HotSync_Origin_T, SentSet, KeyColumns, RecordKey);
    for (const QVariantList& row : kept)
        de.runStatement(unmark, row).finish();
}

void unmarkSentBack(DE1& de, const QString& user, const QString& token) {
    de.runStatement(QStringLiteral("UPDATE %1 SET %2 = '' WHERE %3 = ? AND %2 = ?")
                        .arg(tbl::HotSync_Origin_T, SentSet, col::HotSync_User_NV),
                    {user, token})
        .finish();
}

void commitSetToken(DE1& de, const QString& user, const QString& token) {
    de.runStatement(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) ON CONFLICT (%2) DO UPDATE SET %3 = excluded.%3")
                        .arg(SetTable, col::HotSync_User_NV, SetToken),
                    {user, token})
        .finish();
}

bool isCommittedSetToken(DbConnection& connection, const QString& user, const QString& token) {
    QSqlQuery query =
        connection.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(SetToken, SetTable, col::HotSync_User_NV),
                        {user});
    return query.next() && query.value(0).toString() == token;
}

} // namespace brevoro::conduit::origin
