/*
 * Keeps track of the patient and visit texts a set gave the handheld that it cannot show whole, so
 * that a later merge can tell such a text coming back from one its user typed. On the reading
 * side, rememberedSets loads what the origin rows hold once per SyncState, givenTo looks up one
 * row in it, and mergeTextsGivenBack applies the answer to the values being merged. On the writing
 * side, SetTexts gathers the records built or kept for the new set, and withTexts turns them into
 * the records to be remembered with it.
 */
#include "conduit/merge/SentTexts.h"

#include "conduit/data/DE1.h"
#include "conduit/merge/PatientMergeRules.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SyncState.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/SystemAdapter.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace brevoro::conduit::sent {

namespace {
// The databases whose texts are remembered.
const QStringList Remembered{origin::Patients, origin::Visits};

// Identifies a row within the set being written, where no token is needed: row 12 of Visits gives
// "Visits", a line feed, then "12".
QString recordKey(const QString& database, qint64 rowId) {
    return database + QLatin1Char('\n') + QString::number(rowId);
}
// Puts the set's token in front, since databases read in one HotSync can carry different
// identities.
QString recordKey(const QString& token, const QString& database, qint64 rowId) {
    return token + QLatin1Char('\n') + recordKey(database, rowId);
}

// The identifier of the desktop row a patient or visit record stands for, its key and its texts; nothing
// for a record of another database or one that cannot be read.
struct KeptRecord {
    qint64 rowId = 0;
    QString key;
    QList<HandheldTextField> fields;
};
std::optional<KeptRecord> keptRecord(const QString& database, const QByteArray& data) {
    if (database == origin::Patients) {
        const Parsed<PtPatient> patient = PtPatient::ParsePatient(data);
        // A record that parses only in part yields nothing, so no key or text is taken from a
        // truncated one.
        if (patient.complete)
            return KeptRecord{patient.record.PatientID, origin::keyOf(patient.record),
                              textFields(patient.record)};
    } else if (database == origin::Visits) {
        const Parsed<PtVisit> visit = PtVisit::ParseVisit(data);
        if (visit.complete)
            return KeptRecord{visit.record.VisitID, origin::keyOf(visit.record), textFields(visit.record)};
    }
    return std::nullopt;
}

// Compares by position and by text alone, so both lists must come from textFields for the same
// kind of record.
bool sameTexts(const QList<HandheldTextField>& a, const QList<HandheldTextField>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text)
            return false;
    return true;
}
} // namespace

// Keeps three cases apart: nothing known becomes an empty string, known with no shortened text
// becomes "{}", and otherwise a JSON object maps each column to its full text.
QString keptForm(const std::optional<QHash<QString, QString>>& shown) {
    if (!shown)
        return QString();
    QJsonObject texts;
    for (auto text = shown->cbegin(); text != shown->cend(); ++text)
        texts.insert(text.key(), text.value());
    return QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact));
}

// Reverses keptForm: an empty string is no JSON object and gives nullopt, while "{}" gives an
// empty hash, which givenTo reads as given whole.
std::optional<QHash<QString, QString>> fromKeptForm(const QString& kept) {
    const QJsonDocument document = QJsonDocument::fromJson(kept.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, QString> shown;
    const QJsonObject texts = document.object();
    for (auto text = texts.constBegin(); text != texts.constEnd(); ++text)
        shown.insert(text.key(), text.value().toString());
    return shown;
}

// The result is cached in the state, so origin rows written after the first call are not seen
// through it.
const RememberedSets& rememberedSets(DE1& de, const QString& user, SyncState& state) {
    if (state.SentTexts)
        return *state.SentTexts;
    RememberedSets sets;
    for (const QString& database : Remembered) {
        const QString token = state.HandheldIdentity.value(database);
        if (token.isEmpty())
            continue;
        origin::forEachGivenTexts(de, user, database, token, [&](qint64 rowId, const QString& kept) {
            // A row that knows what the set gave stands beside one a merge made, which does not.
            if (const auto shown = fromKeptForm(kept))
                sets.records.insert(recordKey(token, database, rowId), *shown);
        });
    }
    state.SentTexts = std::move(sets);
    return *state.SentTexts;
}

GivenTexts givenTo(MergeContext& ctx, const QString& database, qint64 rowId) {
    // Zero or a negative identifier is no desktop row's: no set gave this record, so its texts are
    // the handheld's own.
    if (rowId <= 0)
        return GivenTexts::whole();
    const RememberedSets& sets = rememberedSets(ctx.de, ctx.userInfo.hotSyncUserName(), ctx.state);
    const QString token = ctx.state.HandheldIdentity.value(database);
    if (token.isEmpty())
        return GivenTexts::unknown();
    const auto record = sets.records.constFind(recordKey(token, database, rowId));
    if (record == sets.records.cend())
        return GivenTexts::unknown();
    // Found but empty means the set gave every text whole; this differs from not found, where
    // nothing can be concluded.
    if (record->isEmpty())
        return GivenTexts::whole();
    return GivenTexts::remembered(*record);
}

void mergeTextsGivenBack(MergeContext& ctx, const QString& database, QHash<QString, QVariant>& values,
                         const QHash<QString, QVariant>& desktopRow) {
    // The lookup uses the identifier as the record was read, because that is the one the earlier
    // set was remembered under.
    keepDesktopTextTheHandheldGaveBack(
        values, desktopRow, givenTo(ctx, database, ctx.state.ownIdAsRead),
        changedOnDesktopSince(ctx.globals.lastHotSync,
                              desktopRow.value(QStringLiteral("Last_Update_Date_DT"))));
}

void SetTexts::built(const QString& database, qint64 rowId, const QList<HandheldTextField>& fields) {
    QHash<QString, QString> shown;
    for (const HandheldTextField& field : fieldsTheHandheldCannotShow(fields))
        shown.insert(field.column, field.text);
    const QString key = recordKey(database, rowId);
    m_built.insert(key, shown);
    // A record built anew replaces an earlier kept entry for the same row, which withTexts would
    // otherwise append as well.
    m_kept.remove(key);
}

void SetTexts::kept(const HandheldEntry& entry) {
    const std::optional<KeptRecord> asRead = keptRecord(entry.database, entry.original.data);
    // A held entry stays on the handheld as it was read, so its merged bytes are not consulted.
    const std::optional<KeptRecord> asKept =
        entry.held ? asRead : keptRecord(entry.database, entry.merged.data);
    // A record made on the handheld holds what its user typed.
    if (!asRead || !asKept || asRead->rowId <= 0)
        return;
    // The handheld keeps what the set it holds gave it: that is remembered again. A record whose texts the
    // merge replaced, or one given by a set nobody remembers, is not known.
    std::optional<QHash<QString, QString>> shown;
    const QString token = m_state.HandheldIdentity.value(entry.database);
    // Looked up by the row identifier as read, but stored below by the one kept. One changed text
    // is enough to make the whole record unknown.
    if (const auto before = m_before.records.constFind(recordKey(token, entry.database, asRead->rowId));
        !token.isEmpty() && before != m_before.records.cend() && sameTexts(asRead->fields, asKept->fields))
        shown = *before;
    // The bytes stay empty because a kept record has no base.
    m_kept.insert(recordKey(entry.database, asKept->rowId),
                  {entry.database, entry.original.uniqueId, asKept->key, asKept->rowId, {}, keptForm(shown)});
}

// Records of other databases pass through unchanged; kept ones are appended after the written
// ones.
QList<origin::WrittenRecord> SetTexts::withTexts(QList<origin::WrittenRecord> written) const {
    for (origin::WrittenRecord& record : written)
        if (Remembered.contains(record.database))
            record.givenTexts = keptForm(m_built.value(recordKey(record.database, record.rowId)));
    for (const origin::WrittenRecord& record : m_kept)
        written.append(record);
    return written;
}

} // namespace brevoro::conduit::sent
