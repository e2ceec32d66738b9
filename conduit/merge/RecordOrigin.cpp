#include "conduit/merge/RecordOrigin.h"

#include "common/ColumnNames.h"
#include "common/Database.h"
#include "common/SchemaUpgrade.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/HandheldIdentity.h"
#include "conduit/merge/SentTexts.h"
#include "conduit/merge/SyncState.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit::origin {

namespace {
// The identity of the handheld set the record was read from; empty for a database without one.
const QString HandheldIdentity = QStringLiteral("Handheld_Identity_NV");
// The creation time of the handheld database the record came from, for a database without an identity
// (0 for one with an identity).
const QString HandheldCreated = QStringLiteral("Handheld_Created_IN");
// What the record held when it was first merged (keyOf), for a database without an identity (empty for
// one with an identity, whose records are known by their ids alone).
const QString RecordKey = QStringLiteral("Record_Key_NV");
// The token of the handheld set that gave the handheld the row's identifier; empty until one did.
const QString SentSet = QStringLiteral("Sent_Set_NV");
// The record's key when it was last merged, and the token of the set of the HotSync that merged it.
const QString MergedKey = QStringLiteral("Merged_Key_NV");
const QString MergedSet = QStringLiteral("Merged_Set_NV");
// What the record held when the handheld first gave it, as the fields' texts (firstgiven::typedSince reads
// them): written by an earlier build, whose rows kept no frozen base; empty for the rows written since.
const QString FirstGiven = QStringLiteral("First_Given_NV");
// The record's base: its bytes as the handheld held them when the HotSync last merged it (hexadecimal);
// empty for a row of an earlier build, or one the rewrite kept for a record it did not merge.
const QString Base = QStringLiteral("Base_NV");
// What the set gave the handheld of the record's texts that it cannot hold whole (sent::keptForm), for a
// record a set the rewrite wrote gave or kept; empty when not known (a row a merge made).
const QString GivenTexts = QStringLiteral("Given_Texts_NV");
// Where the build before kept them: the sets whose texts were remembered, and the texts by set, database,
// row and column (a record whose texts were not known naming the column '').
const QString EarlierSentSets = QStringLiteral("HotSync_Sent_Set_T");
const QString EarlierSentTexts = QStringLiteral("HotSync_Sent_Text_T");
// The record's base frozen for the row's identity: its bytes as it first came under that identity (as the
// set wrote it, or as first merged for a record the handheld made or one of a database without identity),
// never overwritten by a later merge, so that a restored backup of that set is compared with what it can
// hold (hexadecimal); empty for a row of an earlier build.
const QString FrozenBase = QStringLiteral("Frozen_Base_NV");
// The handheld set last committed for a user.
const QString SetTable = QStringLiteral("HotSync_Set_T");
const QString SetToken = QStringLiteral("Set_Token_NV");

// The header of each handheld database as the last committed set left it (wasRestored).
const QString HeaderTable = QStringLiteral("HotSync_Header_T");
const QString UniqueIdSeed = QStringLiteral("Unique_ID_Seed_IN");
const QString ModificationNumber = QStringLiteral("Modification_Number_IN");

// The mark of a SortInfo block that holds a set's identity.
const QByteArray IdentityTag = QByteArrayLiteral("Brevoro HotSync set ");

HandheldOf handheldOf(const MergeContext& ctx, const QString& database) {
    const QString identity = ctx.state.HandheldIdentity.value(database);
    return {identity, identity.isEmpty() ? ctx.state.HandheldCreated.value(database) : 0};
}

QString keyOf(const QStringList& fields) {
    return fields.join(QLatin1Char('\n')).toCaseFolded();
}

QString createTable(const QString& table) {
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, %4 TEXT NOT NULL DEFAULT "
               "'', %5 INTEGER NOT NULL, %6 INTEGER NOT NULL, %7 TEXT NOT NULL, %8 INTEGER NOT NULL, %9 TEXT "
               "NOT NULL DEFAULT '', %10 TEXT NOT NULL DEFAULT '', %11 TEXT NOT NULL DEFAULT '', %12 TEXT "
               "NOT NULL DEFAULT '', %13 TEXT NOT NULL DEFAULT '', %14 TEXT NOT NULL DEFAULT '', PRIMARY KEY "
               "(%2, %3, %4, %5, %6, %7))")
        .arg(table, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldIdentity, HandheldCreated,
             col::Record_ID, RecordKey, col::Row_ID, SentSet)
        .arg(MergedKey, MergedSet, FirstGiven, Base, FrozenBase);
}

// The rows of the build before the identities are rows of databases without one: they go on matching the
// records of such a handheld as they did.
void keepRowsOfTheEarlierBuild(DbConnection& connection) {
    const QString next = tbl::HotSync_Origin_T + QStringLiteral("_Next");
    connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(next));
    connection.exec(createTable(next));
    connection.exec(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) SELECT %2, %3, %4, %5, %6, "
                       "%7, %8, %6, '' FROM %11")
            .arg(next, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldCreated, col::Record_ID, RecordKey,
                 col::Row_ID, SentSet, MergedKey)
            .arg(MergedSet, tbl::HotSync_Origin_T));
    connection.exec(QStringLiteral("DROP TABLE %1").arg(tbl::HotSync_Origin_T));
    connection.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(next, tbl::HotSync_Origin_T));
}

// The texts the build before remembered in tables of their own go to the origin rows of their records:
// the rows of a set it remembered hold their texts whole but for those it named. A record it kept on the
// handheld had no row of that set: what it was given is not known. The tables go.
void keepSentTextsOfTheEarlierBuild(DbConnection& connection) {
    if (schema::hasTable(connection, EarlierSentSets) && schema::hasTable(connection, EarlierSentTexts)) {
        connection.exec(
            QStringLiteral(
                "UPDATE %1 SET %2 = ? WHERE %3 <> '' AND %4 IN (?, ?) AND EXISTS (SELECT 1 FROM %5 "
                "WHERE %5.%6 = %1.%6 AND %5.%7 = %1.%3)")
                .arg(tbl::HotSync_Origin_T, GivenTexts, HandheldIdentity, col::Handheld_DB_NV,
                     EarlierSentSets, col::HotSync_User_NV, SetToken),
            {sent::keptForm(QHash<QString, QString>()), Patients, Visits});
        // By user, set, database and row: read whole before the rows are written.
        QMap<QStringList, QHash<QString, QString>> records;
        QSet<QString> notKnown;
        QSqlQuery texts = connection.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                                              .arg(col::HotSync_User_NV, SetToken, col::Handheld_DB_NV,
                                                   col::Row_ID, QStringLiteral("Column_NV"),
                                                   QStringLiteral("Sent_Text_NV"), EarlierSentTexts));
        while (texts.next()) {
            const QStringList record{texts.value(0).toString(), texts.value(1).toString(),
                                     texts.value(2).toString(), QString::number(texts.value(3).toLongLong())};
            if (texts.value(4).toString().isEmpty())
                notKnown.insert(record.join(QLatin1Char('\n')));
            records[record].insert(texts.value(4).toString(), texts.value(5).toString());
        }
        texts.finish();
        const QString update =
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ?")
                .arg(tbl::HotSync_Origin_T, GivenTexts, col::HotSync_User_NV, HandheldIdentity,
                     col::Handheld_DB_NV, col::Row_ID);
        for (auto record = records.cbegin(); record != records.cend(); ++record) {
            const QStringList& key = record.key();
            connection.exec(update,
                            {notKnown.contains(key.join(QLatin1Char('\n'))) ? sent::keptForm(std::nullopt)
                                                                            : sent::keptForm(*record),
                             key[0], key[1], key[2], key[3].toLongLong()});
        }
    }
    for (const QString& table : {EarlierSentTexts, EarlierSentSets})
        connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
}
} // namespace

namespace {
// Whether the database has each of the conduit's tables with every column this build reads: then nothing
// is changed, and no schema lock is taken.
bool tablesComplete(DbConnection& connection) {
    const QHash<QString, QSet<QString>> columns =
        schema::columnsOf(connection, {tbl::HotSync_Origin_T, SetTable, identity::tableName(), HeaderTable});
    const QSet<QString> origin = columns.value(tbl::HotSync_Origin_T.toLower());
    for (const QString& column :
         {RecordKey, SentSet, HandheldIdentity, FirstGiven, Base, FrozenBase, GivenTexts})
        if (!origin.contains(column.toLower()))
            return false;
    return columns.contains(SetTable.toLower()) && columns.contains(identity::tableName().toLower()) &&
           columns.contains(HeaderTable.toLower());
}
} // namespace

void ensureTable(DbConnection& connection) {
    if (tablesComplete(connection))
        return;
    // Two PCs' first HotSyncs may make these tables at once: one after the other, each looking again.
    // A table of an earlier build, without the record key or the set that sent a record back, is made anew.
    schema::changeSchema(connection, [&] {
        if (!schema::hasColumn(connection, tbl::HotSync_Origin_T, RecordKey) ||
            !schema::hasColumn(connection, tbl::HotSync_Origin_T, SentSet))
            connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tbl::HotSync_Origin_T));
        else if (!schema::hasColumn(connection, tbl::HotSync_Origin_T, HandheldIdentity))
            keepRowsOfTheEarlierBuild(connection);
        connection.exec(createTable(tbl::HotSync_Origin_T));
        // A table of the build before the first given fields, the bases or the frozen bases keeps its rows:
        // they go on as before, a row without a base being merged as it was then, one without a frozen base
        // compared with what its record first held and its last base.
        for (const QString& column : {FirstGiven, Base, FrozenBase})
            if (!schema::hasColumn(connection, tbl::HotSync_Origin_T, column))
                connection.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT NOT NULL DEFAULT ''")
                                    .arg(tbl::HotSync_Origin_T, column));
        if (!schema::hasColumn(connection, tbl::HotSync_Origin_T, GivenTexts)) {
            connection.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT NOT NULL DEFAULT ''")
                                .arg(tbl::HotSync_Origin_T, GivenTexts));
            keepSentTextsOfTheEarlierBuild(connection);
        }
        connection.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL PRIMARY KEY, %3 TEXT NOT NULL)")
                .arg(SetTable, col::HotSync_User_NV, SetToken));
        identity::createTable(connection);
        connection.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, %4 TEXT "
                           "NOT NULL, %5 INTEGER NOT NULL, %6 INTEGER NOT NULL, %7 INTEGER NOT NULL, "
                           "PRIMARY KEY (%2, %3, %4))")
                .arg(HeaderTable, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldIdentity,
                     HandheldCreated, UniqueIdSeed, ModificationNumber));
    });
}

QString handheldIdentity(const palm::PdbFile& database) {
    return database.sortInfo.startsWith(IdentityTag)
               ? QString::fromLatin1(database.sortInfo.sliced(IdentityTag.size()))
               : QString();
}

void setHandheldIdentity(palm::PdbFile& database, const QString& token) {
    if (database.sortInfo.isEmpty() || database.sortInfo.startsWith(IdentityTag))
        database.sortInfo = IdentityTag + token.toLatin1();
}

QString dayOf(const PalmOSDateType& date) {
    const std::optional<QDate> day = date.validDate();
    return day ? QString::number(day->toJulianDay()) : QString();
}

QString keyOf(const PtPatient& patient) {
    return patient.PatientAccount.isEmpty() ? keyOf({QString(), patient.LastName, patient.FirstName})
                                            : keyOf({patient.PatientAccount});
}

QString keyOf(const PtVisit& visit) {
    return keyOf({QString::number(visit.PatientID), dayOf(visit.DOA)});
}

QString keyOf(const PtCharge& charge) {
    return keyOf({QString::number(charge.VisitID), charge.CPT, charge.Modifier, charge.ICD9,
                  dayOf(charge.ProcedureDate)});
}

namespace {
// The position of the diagnosis code in a charge's key.
constexpr qsizetype ChargeKeyIcd = 3;
} // namespace

QString icdOfChargeKey(const QString& key) {
    return key.split(QLatin1Char('\n')).value(ChargeKeyIcd);
}

bool sameProcedure(const QString& chargeKey, const QString& otherChargeKey) {
    QStringList one = chargeKey.split(QLatin1Char('\n'));
    QStringList other = otherChargeKey.split(QLatin1Char('\n'));
    if (one.size() != other.size() || one.size() <= ChargeKeyIcd)
        return false;
    one.removeAt(ChargeKeyIcd);
    other.removeAt(ChargeKeyIcd);
    return one == other;
}

namespace {
// A record of a database with an identity is known by its id; one of a database without, by its id and key.
QString originKey(qint64 recordId, const QString& key) {
    return key.isEmpty() ? QString::number(recordId) : QString::number(recordId) + QLatin1Char('\n') + key;
}

// A record's bytes as a base column holds them, and back.
QByteArray bytesOf(const QVariant& hex) {
    return QByteArray::fromHex(hex.toString().toLatin1());
}

QString hexOf(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// Every origin row of the user's handheld database, as this HotSync read it.
QHash<QString, KnownOrigin> originsOf(MergeContext& ctx, const QString& database) {
    static const QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6, %12, %13 FROM %7 WHERE %8 = ? AND %9 = ? AND %10 = ? AND %11 = ?")
            .arg(col::Record_ID, RecordKey, col::Row_ID, SentSet, MergedKey, FirstGiven,
                 tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV)
            .arg(HandheldIdentity, HandheldCreated, Base, FrozenBase);
    const HandheldOf handheld = handheldOf(ctx, database);
    PreparedStatement& query = ctx.de.runStatement(
        sql, {ctx.userInfo.hotSyncUserName(), database, handheld.identity, qint64(handheld.created)});
    QHash<QString, KnownOrigin> rows;
    while (query.next())
        rows.insert(originKey(query.value(0).toLongLong(), query.value(1).toString()),
                    {query.value(2).toLongLong(), !query.value(3).toString().isEmpty(),
                     query.value(4).toString(), query.value(5).toString(), bytesOf(query.value(6)),
                     bytesOf(query.value(7))});
    query.finish();
    return rows;
}

// The rows that knew a record of a database given its identity at its first HotSync with this build before
// it had one: by the database's creation time, the record id and its key. Those of the build before the
// identities, and those of the identities given earlier to a database made at the same time (a backup
// restored from before it was given one, which knows its records by what they held when first merged).
// Where two know the same record, the one not sent back is the later knowledge.
QHash<QString, KnownOrigin> originsBeforeIdentityOf(MergeContext& ctx, const QString& database) {
    static const QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6, %7, %13, %14 FROM %8 WHERE %9 = ? AND %10 = ? AND ((%7 "
            "= '' AND %11 = ?) OR %7 IN (%12))")
            .arg(col::Record_ID, RecordKey, col::Row_ID, SentSet, MergedKey, FirstGiven, HandheldIdentity,
                 tbl::HotSync_Origin_T, col::HotSync_User_NV)
            .arg(col::Handheld_DB_NV, HandheldCreated, identity::identitiesGivenAtCreationSql(), Base,
                 FrozenBase);
    const QString user = ctx.userInfo.hotSyncUserName();
    const qint64 created = ctx.state.HandheldCreated.value(database);
    PreparedStatement& query = ctx.de.runStatement(
        sql, {user, database, created, user, database, created, ctx.state.HandheldIdentity.value(database)});
    QHash<QString, KnownOrigin> rows;
    while (query.next()) {
        const bool earlierBuild = query.value(6).toString().isEmpty();
        const QString key =
            originKey(query.value(0).toLongLong(), query.value(earlierBuild ? 1 : 4).toString());
        const KnownOrigin known{query.value(2).toLongLong(), !query.value(3).toString().isEmpty(),
                                query.value(4).toString(),   query.value(5).toString(),
                                bytesOf(query.value(7)),     bytesOf(query.value(8))};
        if (const auto other = rows.constFind(key);
            other == rows.cend() || (other->sentBack && !known.sentBack))
            rows.insert(key, known);
    }
    query.finish();
    return rows;
}

// The row of a visit or charge known by its record id and its key but the day (the key's last part): a
// restored backup's record whose day was corrected after the restore.
QHash<QString, KnownOrigin>::const_iterator withTheDayCorrected(const QHash<QString, KnownOrigin>& rows,
                                                                qint64 recordId, const QString& key) {
    const QString allButTheDay =
        originKey(recordId, key.section(QLatin1Char('\n'), 0, -2)) + QLatin1Char('\n');
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        if (row.key().startsWith(allButTheDay) &&
            row.key().count(QLatin1Char('\n')) == allButTheDay.count(QLatin1Char('\n')))
            return row;
    return rows.cend();
}

std::optional<Origin> rowBeforeIdentityOf(MergeContext& ctx, const QString& database, qint64 recordId,
                                          const QString& key) {
    if (!ctx.state.HandheldIdentityGiven.value(database))
        return std::nullopt;
    auto rows = ctx.state.OriginsBeforeIdentity.find(database);
    if (rows == ctx.state.OriginsBeforeIdentity.end())
        rows = ctx.state.OriginsBeforeIdentity.insert(database, originsBeforeIdentityOf(ctx, database));
    auto found = rows->constFind(originKey(recordId, key));
    // Known by their keys, the records of a backup taken before the identity are found again under a
    // corrected admission or procedure day only once the backup is known to be restored: a handheld made
    // anew hands out the same record ids to other records.
    if (found == rows->cend() && database != Patients && ctx.state.RestoredDatabases.contains(database))
        found = withTheDayCorrected(*rows, recordId, key);
    if (found == rows->cend())
        return std::nullopt;
    // What such a record first held is what a backup from before the identity holds of it
    // (firstgiven::typedSince); it is not judged by its base, which is that of another identity.
    Origin known{found->row, found->sentBack, found->mergedKey, found->firstGiven};
    known.frozenBase = found->frozenBase;
    return known;
}

void upsert(DE1& de, const QVariantList& values) {
    // An origin row merged again (after a group undone, or after a HotSync that stopped) points at the row
    // now written, not yet sent back, with the record as now merged as its base; what the record held when
    // first given stays as the row's first merge wrote it, and a row kept for a record that was not merged
    // keeps the base it had. The frozen base is the first base the row has, and stays.
    static const QString sql =
        QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14) VALUES (?, ?, ?, ?, ?, "
            "?, ?, '', ?, ?, '', ?, ?) ON CONFLICT (%2, %3, %4, %5, %6, %7) DO UPDATE SET %8 = excluded.%8, "
            "%9 = excluded.%9, %10 = excluded.%10, %11 = excluded.%11, %13 = CASE WHEN excluded.%13 = '' "
            "THEN %1.%13 ELSE excluded.%13 END, %14 = CASE WHEN %1.%14 = '' AND %1.%13 = '' THEN "
            "excluded.%14 "
            "ELSE %1.%14 END")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldIdentity,
                 HandheldCreated, col::Record_ID, RecordKey, col::Row_ID, SentSet)
            .arg(MergedKey, MergedSet, FirstGiven, Base, FrozenBase);
    de.write(sql, values);
}

QVariantList originValues(const QString& user, const QString& database, const HandheldOf& handheld,
                          qint64 recordId, const QString& key, qint64 rowId) {
    return {user,
            database,
            handheld.identity,
            qint64(handheld.created),
            recordId,
            handheld.identity.isEmpty() ? key : QString(),
            rowId,
            key};
}
} // namespace

std::optional<Origin> rowOf(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key) {
    auto rows = ctx.state.Origins.find(database);
    if (rows == ctx.state.Origins.end())
        rows = ctx.state.Origins.insert(database, originsOf(ctx, database));
    const bool identified = !ctx.state.HandheldIdentity.value(database).isEmpty();
    const auto found = rows->constFind(originKey(recordId, identified ? QString() : key));
    if (found == rows->cend())
        return rowBeforeIdentityOf(ctx, database, recordId, key);
    // A restored database hands out again the record ids given after its set was written: a record under
    // such an id is not the one an earlier HotSync merged under it, unless it holds exactly what that record
    // held under the set (as first merged, or last): the backup's own copy of it, nothing typed on it since.
    // A set written with an empty database (seed 0) hands out every record id again.
    const bool restored = ctx.state.RestoredDatabases.contains(database);
    if (const auto seed = ctx.state.WrittenSeeds.constFind(database);
        restored && seed != ctx.state.WrittenSeeds.cend() && recordId > *seed &&
        ctx.state.recordAsRead != found->frozenBase && ctx.state.recordAsRead != found->base)
        return std::nullopt;
    return Origin{found->row,  found->sentBack, found->mergedKey, identified ? QString() : found->firstGiven,
                  found->base, identified,      restored,         found->frozenBase};
}

RecordFacts factsOf(const std::optional<Origin>& known, const QByteArray& asRead, const QString& key,
                    bool rowExists) {
    if (!known)
        return {};
    return {true,
            known->sentBack,
            !known->base.isEmpty(),
            known->base == asRead,
            known->mergedKey != key,
            known->identified,
            rowExists,
            known->restored};
}

QList<qint64> recordsMergedInto(MergeContext& ctx, const QString& database, qint64 rowId) {
    auto rows = ctx.state.Origins.find(database);
    if (rows == ctx.state.Origins.end())
        rows = ctx.state.Origins.insert(database, originsOf(ctx, database));
    QList<qint64> records;
    for (auto row = rows->cbegin(); row != rows->cend(); ++row)
        if (row->row == rowId)
            records.append(row.key().section(QLatin1Char('\n'), 0, 0).toLongLong());
    return records;
}

bool deletedOnDesktop(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key,
                      const QString& lookupById) {
    const auto known = rowOf(ctx, database, recordId, key);
    // Only a record equal to its base can be one; the row is looked up for those alone.
    if (!known || known->base.isEmpty() || known->base != ctx.state.recordAsRead)
        return false;
    RecordSet& row = ctx.de.open(lookupById, {known->row});
    const bool rowExists = !row.eof();
    row.close();
    return judgeRecord(factsOf(known, ctx.state.recordAsRead, key, rowExists)) == RecordIs::DeletedOnDesktop;
}

void remember(MergeContext& ctx, const QString& database, qint64 recordId, const QString& key, qint64 rowId) {
    const QString base = hexOf(ctx.state.recordAsRead);
    upsert(ctx.de, originValues(ctx.userInfo.hotSyncUserName(), database, handheldOf(ctx, database), recordId,
                                key, rowId) +
                       QVariantList{ctx.state.SetToken, base, base});
}

void remember(DE1& de, const QString& user, const QString& database, const HandheldOf& handheld,
              qint64 recordId, const QString& key, qint64 rowId) {
    upsert(de, originValues(user, database, handheld, recordId, key, rowId) +
                   QVariantList{QString(), QString(), QString()});
}

namespace {
// Runs `deleteSql` (its last placeholder, %N, the list of set identities kept) for the user: the sets the
// handheld's databases carry now (`identities`) and the set `token` being written are kept.
void forgetSetsNotHeld(DE1& de, const QString& user, const QStringList& identities, const QString& token,
                       const QString& deleteSql) {
    QStringList held = identities;
    held.append(token);
    held.removeAll(QString());
    QStringList marks(held.size(), QStringLiteral("?"));
    QVariantList values{user};
    for (const QString& identity : held)
        values.append(identity);
    de.runStatement(deleteSql.arg(marks.join(QStringLiteral(", "))), values).finish();
}
} // namespace

void rememberSet(DE1& de, const QString& user, const QString& token, const QList<WrittenRecord>& records,
                 const QStringList& identities) {
    // A set's own rows are those known under the identity of the set that merged them (a merge's rows are
    // known under the identity the handheld's database carried when it was read).
    forgetSetsNotHeld(
        de, user, identities, token,
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = %4 AND %3 <> '' AND %3 NOT IN (%5)")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, HandheldIdentity, MergedSet));
    // A record the set keeps as the handheld held it has no base; its row may be one the rewrite kept for
    // a held record, whose other columns stay. Each row keeps what the set gives of its texts. What the set
    // wrote is the first its records hold under its identity: their frozen base.
    static const QString columns =
        QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15) VALUES (?, ?, ?, "
            "0, ?, '', ?, ?, ?, ?, '', ?, ?, ?) ON CONFLICT (%2, %3, %4, %5, %6, %7) DO UPDATE SET ")
            .arg(tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldIdentity,
                 HandheldCreated, col::Record_ID, RecordKey, col::Row_ID, SentSet)
            .arg(MergedKey, MergedSet, FirstGiven, Base, FrozenBase, GivenTexts);
    static const QString insert =
        columns +
        QStringLiteral("%1 = excluded.%1, %2 = excluded.%2, %3 = excluded.%3, %4 = excluded.%4, %5 = "
                       "excluded.%5, %6 = excluded.%6, %7 = excluded.%7")
            .arg(SentSet, MergedKey, MergedSet, col::Row_ID, Base, FrozenBase, GivenTexts);
    static const QString keep = columns + QStringLiteral("%1 = excluded.%1").arg(GivenTexts);
    de.sendingWrites([&] {
        for (const WrittenRecord& record : records) {
            const QString bytes = hexOf(record.bytes);
            de.write(record.bytes.isEmpty() ? keep : insert,
                     {user, record.database, token, record.recordId, record.rowId, token, record.key, token,
                      bytes, bytes, record.givenTexts});
        }
    });
}

void forEachGivenTexts(DE1& de, const QString& user, const QString& database, const QString& identity,
                       const std::function<void(qint64 rowId, const QString& givenTexts)>& each) {
    PreparedStatement& query = de.runStatement(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %6 = ? AND %7 = 0 AND %2 <> ''")
            .arg(col::Row_ID, GivenTexts, tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV,
                 HandheldIdentity, HandheldCreated),
        {user, database, identity});
    while (query.next())
        each(query.value(0).toLongLong(), query.value(1).toString());
    query.finish();
}

std::optional<qint64> rowOfHandheldMadeId(MergeContext& ctx, const QString& parentDatabase,
                                          const QString& childDatabase, qint64 handheldId) {
    const HandheldOf child = handheldOf(ctx, childDatabase);
    const HandheldOf parent = handheldOf(ctx, parentDatabase);
    if (handheldId >= 0 || (child.identity == parent.identity && child.created == parent.created))
        return std::nullopt;
    PreparedStatement& query = ctx.de.runStatement(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %6 = ? AND %7 = ?")
            .arg(col::Row_ID, Base, tbl::HotSync_Origin_T, col::HotSync_User_NV, col::Handheld_DB_NV,
                 HandheldIdentity, HandheldCreated),
        {ctx.userInfo.hotSyncUserName(), parentDatabase, child.identity, qint64(child.created)});
    std::optional<qint64> row;
    while (!row && query.next()) {
        const QByteArray base = bytesOf(query.value(1));
        if (base.isEmpty())
            continue;
        const qint64 bore = parentDatabase == Patients ? PtPatient::ParsePatient(base).record.PatientID
                                                       : PtVisit::ParseVisit(base).record.VisitID;
        if (bore == handheldId)
            row = query.value(0).toLongLong();
    }
    query.finish();
    return row;
}

QSet<qint64> rowsOf(DE1& de, const QString& user, const QString& database, const HandheldOf& handheld,
                    const QSet<qint64>& recordIds) {
    QSet<qint64> rows;
    if (recordIds.isEmpty())
        return rows;
    PreparedStatement& query = de.runStatement(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %6 = ? AND %7 = ?")
            .arg(col::Record_ID, col::Row_ID, tbl::HotSync_Origin_T, col::HotSync_User_NV,
                 col::Handheld_DB_NV, HandheldIdentity, HandheldCreated),
        {user, database, handheld.identity, qint64(handheld.identity.isEmpty() ? handheld.created : 0)});
    while (query.next())
        if (recordIds.contains(query.value(0).toLongLong()))
            rows.insert(query.value(1).toLongLong());
    query.finish();
    return rows;
}

void markSentBack(DE1& de, const QString& user, const QString& token) {
    de.runStatement(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?")
                        .arg(tbl::HotSync_Origin_T, SentSet, col::HotSync_User_NV, MergedSet),
                    {token, user, token})
        .finish();
}

void unmarkSentBack(DE1& de, const QString& user, const QString& token) {
    de.runStatement(QStringLiteral("UPDATE %1 SET %2 = '' WHERE %3 = ? AND %2 = ?")
                        .arg(tbl::HotSync_Origin_T, SentSet, col::HotSync_User_NV),
                    {user, token})
        .finish();
}

namespace {
// The row of identity '' is the header last read; one of a set's token, that set's as written. A set's
// header is not taken for the handheld's until a HotSync reads it there: a set whose renames stopped
// leaves the handheld its older files, which are not a restored backup.
void upsertHeaders(DE1& de, const QString& user, const QList<HeaderSeen>& headers, bool asWritten) {
    static const QString sql =
        QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (%2, %3, %4) DO "
            "UPDATE SET %5 = excluded.%5, %6 = excluded.%6, %7 = excluded.%7")
            .arg(HeaderTable, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldIdentity, HandheldCreated,
                 UniqueIdSeed, ModificationNumber);
    for (const HeaderSeen& header : headers) {
        const QVariantList values{qint64(header.created), qint64(header.uniqueIdSeed),
                                  qint64(header.modificationNumber)};
        de.runStatement(sql,
                        QVariantList{user, header.database, asWritten ? header.identity : QString()} + values)
            .finish();
    }
}
} // namespace

void rememberHeadersRead(DE1& de, const QString& user, const QList<HeaderSeen>& headers) {
    upsertHeaders(de, user, headers, false);
}

void rememberSetHeaders(DE1& de, const QString& user, const QList<HeaderSeen>& headers,
                        const QStringList& identities) {
    forgetSetsNotHeld(de, user, identities, headers.value(0).identity,
                      QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 <> '' AND %3 NOT IN (%4)")
                          .arg(HeaderTable, col::HotSync_User_NV, HandheldIdentity));
    upsertHeaders(de, user, headers, true);
}

namespace {
// Whether the database carries a set of the user's older than the one last put in place: the set committed
// last had its renames finished (one that stopped is finished or dropped before the merges), so a database
// that carries another set the HotSync wrote holds that set's files again: a backup of them was restored.
// Typed on as often since the restore as before the HotSync that replaced it, such a backup brings back the
// very header that HotSync read.
bool carriesAnOlderSet(DE1& de, const QString& user, const HeaderSeen& header) {
    if (header.identity.isEmpty())
        return false;
    PreparedStatement& query = de.runStatement(
        QStringLiteral(
            "SELECT COUNT(*) FROM %1 s JOIN %2 h ON h.%3 = s.%3 AND h.%4 = ? AND h.%5 = ? WHERE s.%3 "
            "= ? AND s.%6 <> '' AND s.%6 <> h.%5")
            .arg(SetTable, HeaderTable, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldIdentity,
                 SetToken),
        {header.database, header.identity, user});
    const bool older = query.next() && query.value(0).toLongLong() > 0;
    query.finish();
    return older;
}
} // namespace

bool wasRestored(DE1& de, const QString& user, const HeaderSeen& header) {
    if (carriesAnOlderSet(de, user, header))
        return true;
    PreparedStatement& query =
        de.runStatement(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %6 = '' AND %7 = ?")
                            .arg(UniqueIdSeed, ModificationNumber, HeaderTable, col::HotSync_User_NV,
                                 col::Handheld_DB_NV, HandheldIdentity, HandheldCreated),
                        {user, header.database, qint64(header.created)});
    bool restored = false;
    if (query.next())
        restored = qint64(header.uniqueIdSeed) < query.value(0).toLongLong() ||
                   qint64(header.modificationNumber) < query.value(1).toLongLong();
    query.finish();
    return restored;
}

std::optional<quint32> writtenSeed(DE1& de, const QString& user, const QString& database,
                                   const QString& identity) {
    if (identity.isEmpty())
        return std::nullopt;
    PreparedStatement& query = de.runStatement(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
            .arg(UniqueIdSeed, HeaderTable, col::HotSync_User_NV, col::Handheld_DB_NV, HandheldIdentity),
        {user, database, identity});
    std::optional<quint32> seed;
    if (query.next())
        seed = quint32(query.value(0).toLongLong());
    query.finish();
    return seed;
}

void commitSetToken(DE1& de, const QString& user, const QString& token) {
    de.runStatement(
          QStringLiteral(
              "INSERT INTO %1 (%2, %3) VALUES (?, ?) ON CONFLICT (%2) DO UPDATE SET %3 = excluded.%3")
              .arg(SetTable, col::HotSync_User_NV, SetToken),
          {user, token})
        .finish();
}

bool isCommittedSetToken(DbConnection& connection, const QString& user, const QString& token) {
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(SetToken, SetTable, col::HotSync_User_NV),
        {user});
    return query.next() && query.value(0).toString() == token;
}

} // namespace brevoro::conduit::origin
