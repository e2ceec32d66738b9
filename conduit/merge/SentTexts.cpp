#include "conduit/merge/SentTexts.h"

#include "common/ColumnNames.h"
#include "common/Database.h"
#include "common/SchemaUpgrade.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/PatientMergeRules.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SyncState.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/SystemAdapter.h"

namespace brevoro::conduit::sent {

namespace {
// The sets whose texts are remembered, by user.
const QString SetTable = QStringLiteral("HotSync_Sent_Set_T");
const QString SetToken = QStringLiteral("Set_Token_NV");
// The texts, one row per record and column.
const QString TextTable = QStringLiteral("HotSync_Sent_Text_T");
const QString Column = QStringLiteral("Column_NV");
const QString SentText = QStringLiteral("Sent_Text_NV");
// The column of a record whose texts are not known.
const QString NotKnown;
// The databases whose texts are remembered.
const QStringList Remembered{origin::Patients, origin::Visits};

QString recordKey(const QString& token, const QString& database, qint64 rowId) {
    return token + QLatin1Char('\n') + database + QLatin1Char('\n') + QString::number(rowId);
}

// The identifier of the desktop row a patient or visit record stands for, and its texts; nothing for a
// record of another database or one that cannot be read.
struct KeptRecord {
    qint64 rowId = 0;
    QList<HandheldTextField> fields;
};
std::optional<KeptRecord> keptRecord(const QString& database, const QByteArray& data) {
    if (database == origin::Patients) {
        const Parsed<PtPatient> patient = PtPatient::ParsePatient(data);
        if (patient.complete)
            return KeptRecord{patient.record.PatientID, textFields(patient.record)};
    } else if (database == origin::Visits) {
        const Parsed<PtVisit> visit = PtVisit::ParseVisit(data);
        if (visit.complete)
            return KeptRecord{visit.record.VisitID, textFields(visit.record)};
    }
    return std::nullopt;
}

bool sameTexts(const QList<HandheldTextField>& a, const QList<HandheldTextField>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text)
            return false;
    return true;
}
} // namespace

void ensureTable(DbConnection& connection) {
    if (schema::hasTable(connection, SetTable) && schema::hasTable(connection, TextTable))
        return;
    // Two PCs' first HotSyncs may make these tables at once: one after the other, each looking again.
    schema::changeSchema(connection, [&] {
        connection.exec(
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, PRIMARY KEY (%2, %3))")
                .arg(SetTable, col::HotSync_User_NV, SetToken));
        connection.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 TEXT NOT NULL, "
                           "%4 TEXT NOT NULL, %5 INTEGER NOT NULL, %6 TEXT NOT NULL, %7 TEXT NOT NULL, "
                           "PRIMARY KEY (%2, %3, %4, %5, %6))")
                .arg(TextTable, col::HotSync_User_NV, SetToken, col::Handheld_DB_NV, col::Row_ID, Column,
                     SentText));
    });
}

const RememberedSets& rememberedSets(DE1& de, const QString& user, SyncState& state) {
    if (state.SentTexts)
        return *state.SentTexts;
    RememberedSets sets;
    for (const QString& database : Remembered) {
        const QString token = state.HandheldIdentity.value(database);
        if (token.isEmpty() || sets.tokens.contains(token))
            continue;
        PreparedStatement& set = de.runStatement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 = ?")
                                                     .arg(SetToken, SetTable, col::HotSync_User_NV),
                                                 {user, token});
        const bool remembered = set.next();
        set.finish();
        if (!remembered)
            continue;
        sets.tokens.insert(token);
        PreparedStatement& texts =
            de.runStatement(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ?")
                                .arg(col::Handheld_DB_NV, col::Row_ID, Column, SentText, TextTable,
                                     col::HotSync_User_NV, SetToken),
                            {user, token});
        while (texts.next())
            sets.records[recordKey(token, texts.value(0).toString(), texts.value(1).toLongLong())].insert(
                texts.value(2).toString(), texts.value(3).toString());
        texts.finish();
    }
    state.SentTexts = std::move(sets);
    return *state.SentTexts;
}

GivenTexts givenTo(MergeContext& ctx, const QString& database, qint64 rowId) {
    if (rowId <= 0)
        return GivenTexts::whole();
    const RememberedSets& sets = rememberedSets(ctx.de, ctx.userInfo.hotSyncUserName(), ctx.state);
    const QString token = ctx.state.HandheldIdentity.value(database);
    if (!sets.tokens.contains(token))
        return GivenTexts::unknown();
    const auto record = sets.records.constFind(recordKey(token, database, rowId));
    if (record == sets.records.cend())
        return GivenTexts::whole();
    if (record->contains(NotKnown))
        return GivenTexts::unknown();
    return GivenTexts::remembered(*record);
}

void mergeTextsGivenBack(MergeContext& ctx, const QString& database, QHash<QString, QVariant>& values,
                         const QHash<QString, QVariant>& desktopRow) {
    keepDesktopTextTheHandheldGaveBack(
        values, desktopRow, givenTo(ctx, database, ctx.state.ownIdAsRead),
        changedOnDesktopSince(ctx.globals.lastHotSync,
                              desktopRow.value(QStringLiteral("Last_Update_Date_DT"))));
}

void SetTexts::built(const QString& database, qint64 rowId, const QList<HandheldTextField>& fields) {
    QHash<QString, QString> shown;
    for (const HandheldTextField& field : fieldsTheHandheldCannotShow(fields))
        shown.insert(field.column, field.text);
    if (!shown.isEmpty())
        m_records.insert(recordKey(QString(), database, rowId), shown);
    else if (!m_records.isEmpty())
        m_records.remove(recordKey(QString(), database, rowId));
}

void SetTexts::kept(const HandheldEntry& entry) {
    const std::optional<KeptRecord> asRead = keptRecord(entry.database, entry.original.data);
    const std::optional<KeptRecord> asKept =
        entry.held ? asRead : keptRecord(entry.database, entry.merged.data);
    // A record made on the handheld holds what its user typed there.
    if (!asRead || !asKept || asRead->rowId <= 0)
        return;
    const QString key = recordKey(QString(), entry.database, asKept->rowId);
    // The handheld keeps what the set it holds gave it: that is remembered again. A record whose texts the
    // merge replaced, or one given by a set nobody remembers, is not known.
    const QString token = m_state.HandheldIdentity.value(entry.database);
    if (m_before.tokens.contains(token) && sameTexts(asRead->fields, asKept->fields)) {
        const QHash<QString, QString> before =
            m_before.records.value(recordKey(token, entry.database, asRead->rowId));
        if (before.isEmpty())
            m_records.remove(key);
        else
            m_records.insert(key, before);
        return;
    }
    m_records.insert(key, {{NotKnown, QString()}});
}

void SetTexts::remember(DE1& de, const QString& user, const QString& token) const {
    // The sets the handheld holds now stay remembered until this one is in place.
    for (const QString& table : {TextTable, SetTable})
        de.runStatement(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 <> ? AND %3 <> ? AND %3 <> ?")
                            .arg(table, col::HotSync_User_NV, SetToken),
                        {user, m_state.HandheldIdentity.value(origin::Patients),
                         m_state.HandheldIdentity.value(origin::Visits), token})
            .finish();
    de.sendingWrites([&] {
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(TextTable, col::HotSync_User_NV, SetToken, col::Handheld_DB_NV, col::Row_ID, Column,
                     SentText);
        for (auto record = m_records.cbegin(); record != m_records.cend(); ++record) {
            const QStringList key = record.key().split(QLatin1Char('\n'));
            for (auto text = record->cbegin(); text != record->cend(); ++text)
                de.write(insert, {user, token, key[1], key[2].toLongLong(), text.key(), text.value()});
        }
        de.write(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                     .arg(SetTable, col::HotSync_User_NV, SetToken),
                 {user, token});
    });
}

} // namespace brevoro::conduit::sent
