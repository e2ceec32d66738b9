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
// The handheld set last committed for a user.
const QString SetTable = QStringLiteral("HotSync_Set_T");
const QString SetToken = QStringLiteral("Set_Token_NV");

quint32 createdOf(const MergeContext& ctx, const QString& database) {
    return ctx.state.HandheldCreated.value(database);
}
} // namespace

void ensureTable(DbConnection& connection) {
    // Two PCs' first HotSyncs may make these tables at once: one after the other, each looking again.
    schema::changeSchema(connection, [&] {
        if (!schema::hasColumn(connection, tbl::HotSync_Origin_T, HandheldCreated))
            connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tbl::HotSync_Origin_T));
        connection.exec(
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, %6 INTEGER NOT NULL, "
                "%4 INTEGER NOT NULL, %5 INTEGER NOT NULL, PRIMARY KEY (%2, %3, %6, %4))")
                .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, col::Record_ID, col::Row_ID,
                     HandheldCreated));
        connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL PRIMARY KEY, %3 TEXT NOT NULL)")
                            .arg(SetTable, col::HotSync_User_NV, SetToken));
    });
}

std::optional<qint64> rowOf(MergeContext& ctx, const QString& database, qint64 recordId) {
    static const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %6 = ? AND %5 = ?")
            .arg(col::Row_ID, tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, col::Record_ID,
                 HandheldCreated);
    PreparedStatement& query = ctx.de.runStatement(
        sql, {ctx.userInfo.hotSyncUserName(), database, qint64(createdOf(ctx, database)), recordId});
    std::optional<qint64> row;
    if (query.next())
        row = query.value(0).toLongLong();
    query.finish();
    return row;
}

void remember(MergeContext& ctx, const QString& database, qint64 recordId, qint64 rowId) {
    remember(ctx.de, ctx.userInfo.hotSyncUserName(), database, createdOf(ctx, database), recordId, rowId);
}

void remember(DE1& de, const QString& user, const QString& database, quint32 created, qint64 recordId,
              qint64 rowId) {
    static const QString sql =
        QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %6, %4, %5) VALUES (?, ?, ?, ?, ?)")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, col::Record_ID, col::Row_ID,
                 HandheldCreated);
    de.runStatement(sql, {user, database, qint64(created), recordId, rowId}).finish();
}

void forgetAllBut(DE1& de, const QString& user, const QList<const HandheldEntry*>& held,
                  const std::function<quint32(const QString& database)>& createdOf) {
    // The held records' rows are few: read them, empty the user's rows, and put them back.
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ?")
                               .arg(col::Row_ID, tbl::HotSync_Origin_T, col::HotSync_User_NV,
                                    col::Handheld_DB_NV, HandheldCreated, col::Record_ID);
    struct Kept {
        QVariantList key;
        qint64 row;
    };
    QList<Kept> kept;
    for (const HandheldEntry* entry : held) {
        const QVariantList key{user, entry->database, qint64(createdOf(entry->database)),
                               qint64(entry->original.uniqueId)};
        PreparedStatement& query = de.runStatement(select, key);
        if (query.next())
            kept.append({key, query.value(0).toLongLong()});
        query.finish();
    }
    de.runStatement(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tbl::HotSync_Origin_T, col::HotSync_User_NV),
                    {user})
        .finish();
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                               .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV,
                                    HandheldCreated, col::Record_ID, col::Row_ID);
    for (const Kept& row : kept)
        de.runStatement(insert, row.key + QVariantList{row.row}).finish();
}

void commitSetToken(DE1& de, const QString& user, const QString& token) {
    de.runStatement(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (?, ?)")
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
