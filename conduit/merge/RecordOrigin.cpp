#include "conduit/merge/RecordOrigin.h"

#include "common/ColumnNames.h"
#include "common/Database.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/SyncState.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit::origin {

namespace {
DbConnection& connection(MergeContext& ctx) {
    return ctx.de.dbconnBrevoro();
}
} // namespace

void ensureTable(DbConnection& connection) {
    connection.exec(
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, %4 INTEGER NOT NULL, "
            "%5 INTEGER NOT NULL, PRIMARY KEY (%2, %3, %4))")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, col::Record_ID,
                 col::Row_ID));
}

std::optional<qint64> rowOf(MergeContext& ctx, const QString& database, qint64 recordId) {
    QSqlQuery query =
        connection(ctx).exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                                 .arg(col::Row_ID, tbl::HotSync_Origin_T, col::HotSync_User_NV,
                                      col::Handheld_DB_NV, col::Record_ID),
                             {ctx.userInfo.hotSyncUserName(), database, recordId});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

void remember(MergeContext& ctx, const QString& database, qint64 recordId, qint64 rowId) {
    connection(ctx).exec(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                             .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV,
                                  col::Record_ID, col::Row_ID),
                         {ctx.userInfo.hotSyncUserName(), database, recordId, rowId});
}

} // namespace brevoro::conduit::origin
