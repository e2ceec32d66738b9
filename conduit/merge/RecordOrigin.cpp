#include "conduit/merge/RecordOrigin.h"

#include "common/ColumnNames.h"
#include "common/Database.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/SyncState.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit::origin {

void ensureTable(DbConnection& connection) {
    connection.exec(
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, %4 INTEGER NOT NULL, "
            "%5 INTEGER NOT NULL, PRIMARY KEY (%2, %3, %4))")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, col::Record_ID,
                 col::Row_ID));
}

std::optional<qint64> rowOf(MergeContext& ctx, const QString& database, qint64 recordId) {
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                                   .arg(col::Row_ID, tbl::HotSync_Origin_T, col::HotSync_User_NV,
                                        col::Handheld_DB_NV, col::Record_ID);
    PreparedStatement& query = ctx.de.runStatement(sql, {ctx.userInfo.hotSyncUserName(), database, recordId});
    std::optional<qint64> row;
    if (query.next())
        row = query.value(0).toLongLong();
    query.finish();
    return row;
}

void remember(MergeContext& ctx, const QString& database, qint64 recordId, qint64 rowId) {
    static const QString sql =
        QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, col::Record_ID,
                 col::Row_ID);
    ctx.de.runStatement(sql, {ctx.userInfo.hotSyncUserName(), database, recordId, rowId}).finish();
}

} // namespace brevoro::conduit::origin
