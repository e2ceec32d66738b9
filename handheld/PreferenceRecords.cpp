/*
 * Finds the conduit's own records in the preference database and defines the text formats of their
 * values. A record from findPreference carries its handheld identifier, so it can be stored back
 * in place, while the records built here keep identifier 0 and are added. PC identifiers are
 * written as text but compared as numbers.
 */
#include "handheld/PreferenceRecords.h"

#include "common/DateText.h"
#include "platform/palm/RecordAdapter.h"

namespace brevoro::conduit::prefs {

bool hasName(const BrevoroPrefs& record, const QString& fieldName) {
    return record.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
}

std::optional<BrevoroPrefs> findPreference(const palm::RecordAdapter& adapter, const QString& fieldName,
                                           QList<RecordError>& errors) {
    // Going down from the last index makes the highest one win among duplicate names; records
    // below the match are not parsed, so their errors are not reported.
    for (qint32 index = adapter.countRecords() - 1; index >= 0; --index) {
        const palm::PalmRecord stored = adapter.readRecordAtIndex(index);
        Parsed<BrevoroPrefs> parsed = BrevoroPrefs::ParsePref(stored.data);
        errors.append(parsed.errors);
        if (!hasName(parsed.record, fieldName))
            continue;
        parsed.record.SetRecordInfo(stored);
        return parsed.record;
    }
    return std::nullopt;
}

QString pcIdentifierText(qint32 pcIdentifier) {
    const QString digits = QString::number(pcIdentifier);
    return pcIdentifier < 0 ? digits : QLatin1Char(' ') + digits;
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    // isDigit also accepts digits of other scripts, so the code limit keeps this to 0 to 9.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
    }
    bool ok = false;
    // Only the part scanned above is converted: "1e5" gives 1, while a lone sign fails to convert
    // and gives 0.
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

bool isSamePc(const QString& storedValue, qint32 pcIdentifier) {
    // A double holds every 32-bit integer exactly, so the comparison is exact; the leading blank
    // plays no part, and 12.5 does not match 12.
    return leadingNumber(storedValue) == double(pcIdentifier);
}

BrevoroPrefs newPcIdRecord(qint32 pcIdentifier) {
    BrevoroPrefs record;
    record.FieldName = kLastSyncPcId;
    record.FieldValue = pcIdentifierText(pcIdentifier);
    return record;
}

QString lastHotSyncText(const QDateTime& syncTime) {
    if (syncTime.time() == QTime(0, 0))
        return datetext::shortDate(syncTime.date());
    return datetext::shortDateTime(syncTime);
}

std::optional<QDateTime> readLastHotSync(const QString& storedValue) {
    if (storedValue.isEmpty())
        return QDateTime(QDate(1990, 1, 1), QTime(11, 11, 11));
    return datetext::parseShortDateTime(storedValue);
}

BrevoroPrefs newLastHotSyncRecord() {
    BrevoroPrefs record;
    record.FieldName = kLastHotSyncDate;
    return record;
}

} // namespace brevoro::conduit::prefs
