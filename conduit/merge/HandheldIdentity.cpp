#include "conduit/merge/HandheldIdentity.h"

#include "common/ColumnNames.h"
#include "common/Database.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/WriteBatch.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <memory>

namespace brevoro::conduit::identity {

namespace {
const QString Table = QStringLiteral("HotSync_Identity_T");
const QString Identity = QStringLiteral("Handheld_Identity_NV");
// The database's creation time when it was given the identity.
const QString Created = QStringLiteral("Handheld_Created_IN");
// The creation time the header carries in its place, for a database whose SortInfo block is someone
// else's; 0 for an identity carried in the SortInfo block.
const QString HeaderMark = QStringLiteral("Header_Mark_IN");
// 1 until the identity is in the database's file.
const QString Pending = QStringLiteral("Pending_BT");

// Whether the database's SortInfo block can carry our identity: free, or ours already.
bool sortInfoIsOurs(const palm::PdbFile& file) {
    palm::PdbFile probe;
    probe.sortInfo = file.sortInfo;
    origin::setHandheldIdentity(probe, QStringLiteral("probe"));
    return !origin::handheldIdentity(probe).isEmpty();
}

// A database still to be given an identity: its file as read, and what it is to carry.
struct Lacking {
    QString name;
    palm::RecordAdapter* database = nullptr;
    QString identity;
    quint32 mark = 0;
};

struct PendingRow {
    QString identity;
    quint32 created = 0;
    quint32 mark = 0;
};

QHash<QString, PendingRow> pendingOf(DE1& de, const QString& user) {
    static const QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = 1")
                                   .arg(col::Handheld_DB_NV, Identity, Created, HeaderMark, Table,
                                        col::HotSync_User_NV, Pending);
    PreparedStatement& rows = de.runStatement(sql, {user});
    QHash<QString, PendingRow> pending;
    while (rows.next())
        pending.insert(rows.value(0).toString(),
                       {rows.value(1).toString(), quint32(rows.value(2).toLongLong()),
                        quint32(rows.value(3).toLongLong())});
    rows.finish();
    return pending;
}

// A creation time for the header of a database whose SortInfo block is someone else's: now, or later than
// every mark given to that database before, and never its own creation time (which would carry nothing).
quint32 newHeaderMark(DE1& de, const QString& user, const QString& database, quint32 created) {
    static const QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                                   .arg(HeaderMark, Table, col::HotSync_User_NV, col::Handheld_DB_NV);
    PreparedStatement& row = de.runStatement(sql, {user, database});
    quint32 mark = palm::toPalmTime(QDateTime::currentDateTimeUtc());
    if (row.next() && !row.value(0).isNull())
        mark = std::max(mark, quint32(row.value(0).toLongLong()) + 1);
    row.finish();
    return mark == created ? mark + 1 : mark;
}

void clearPending(DE1& de, const QString& user) {
    WriteBatch transaction(de, QStringLiteral("identity given"));
    transaction.begin();
    de.runStatement(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = ? AND %2 = 1")
                        .arg(Table, Pending, col::HotSync_User_NV),
                    {user})
        .finish();
    transaction.commit();
}
} // namespace

void createTable(DbConnection& connection) {
    connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, %4 TEXT NOT "
                                   "NULL, %5 INTEGER NOT NULL, %6 INTEGER NOT NULL DEFAULT 0, %7 INTEGER NOT NULL "
                                   "DEFAULT 1, PRIMARY KEY (%2, %3, %4))")
                        .arg(Table, col::HotSync_User_NV, col::Handheld_DB_NV, Identity, Created, HeaderMark,
                             Pending));
}

QString tableName() {
    return Table;
}

Carried carriedBy(DE1& de, const QString& user, const QString& database, const palm::PdbFile& file) {
    const QString inSortInfo = origin::handheldIdentity(file);
    const bool byHeader = inSortInfo.isEmpty() && !sortInfoIsOurs(file);
    if (inSortInfo.isEmpty() && !byHeader)
        return {QString(), file.creationTime, false};
    static const QString bySortInfoSql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %1 = ?")
                                             .arg(Identity, Created, Table, col::HotSync_User_NV, col::Handheld_DB_NV);
    static const QString byHeaderSql =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %6 = ? AND %6 <> 0")
            .arg(Identity, Created, Table, col::HotSync_User_NV, col::Handheld_DB_NV, HeaderMark);
    PreparedStatement& row = byHeader ? de.runStatement(byHeaderSql, {user, database, qint64(file.creationTime)})
                                      : de.runStatement(bySortInfoSql, {user, database, inSortInfo});
    Carried carried{inSortInfo, file.creationTime, false};
    if (row.next())
        carried = {row.value(0).toString(), quint32(row.value(1).toLongLong()), true};
    row.finish();
    return carried;
}

DatabasesRead giveWhereMissing(DE1& de, const QString& user, const QString& deviceDir) {
    DatabasesRead read;
    std::vector<Lacking> lacking;
    for (const QString& name : {origin::Patients, origin::Visits, origin::Charges}) {
        if (!QFileInfo::exists(palm::databaseFilePath(deviceDir, name)))
            continue;
        read.push_back(palm::RecordAdapter::open(deviceDir, name));
        if (carriedBy(de, user, name, read.back()->file()).identity.isEmpty())
            lacking.push_back({name, read.back().get(), QString(), 0});
    }
    const QHash<QString, PendingRow> pending = pendingOf(de, user);
    if (lacking.empty()) {
        if (!pending.isEmpty())
            clearPending(de, user);
        return read;
    }

    // 1. Committed as pending before any file carries it.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    WriteBatch transaction(de, QStringLiteral("identity pending"));
    transaction.begin();
    for (Lacking& database : lacking) {
        const palm::PdbFile& file = database.database->file();
        const PendingRow meant = pending.value(database.name);
        if (!meant.identity.isEmpty() && meant.created == file.creationTime) {
            database.identity = meant.identity;
            database.mark = meant.mark;
            continue;
        }
        // A pending identity meant for a database that is gone never reached a merged record.
        de.runStatement(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = 1")
                            .arg(Table, col::HotSync_User_NV, col::Handheld_DB_NV, Pending),
                        {user, database.name})
            .finish();
        database.identity = fresh;
        database.mark = sortInfoIsOurs(file) ? 0 : newHeaderMark(de, user, database.name, file.creationTime);
        de.runStatement(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, 1)")
                            .arg(Table, col::HotSync_User_NV, col::Handheld_DB_NV, Identity, Created, HeaderMark,
                                 Pending),
                        {user, database.name, database.identity, qint64(file.creationTime), qint64(database.mark)})
            .finish();
    }
    transaction.commit();

    // 2. Each file written with it, beside the one in use and renamed into place.
    for (Lacking& database : lacking) {
        palm::PdbFile file = database.database->file();
        if (database.mark != 0)
            file.creationTime = database.mark;
        else
            origin::setHandheldIdentity(file, database.identity);
        database.database->replaceContents(file);
    }

    // 3. In every file: no longer pending.
    clearPending(de, user);
    return read;
}

QString identitiesGivenAtCreationSql() {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %1 <> ?")
        .arg(Identity, Table, col::HotSync_User_NV, col::Handheld_DB_NV, Created);
}

} // namespace brevoro::conduit::identity
