#pragma once

#include "handheld/BrevoroPrefs.h"
#include "handheld/RecordError.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brevoro::palm {
class RecordAdapter;
}

// The conduit's own records in the handheld "Preference" database and the rules around them.
namespace brevoro::conduit::prefs {

inline const QString kDatabaseName = QStringLiteral("Preference");
inline const QString kLastHotSyncDate = QStringLiteral("LastHotSyncDate");
inline const QString kLastSyncPcId = QStringLiteral("Last Sync PC ID");

// Names are compared without regard to case.
bool hasName(const BrevoroPrefs& record, const QString& fieldName);

// The record named `fieldName` with the highest index, parsed and with its identifier, category and
// attributes; none when no record has that name. A record whose value is damaged still counts by the
// name read from it, so that writing it back repairs it in place; parse errors are added to `errors`
// for the log. Errors of the adapter pass through.
std::optional<BrevoroPrefs> findPreference(const palm::RecordAdapter& adapter, const QString& fieldName,
                                           QList<RecordError>& errors);

// --- "Last Sync PC ID"

// A PC identifier as the record holds it: decimal, a leading blank when not negative (" 4711", "-12").
QString pcIdentifierText(qint32 pcIdentifier);

// A stored value read as a number: leading blanks skipped, then an optional sign, digits and an
// optional fraction; text that does not begin with a number reads as 0.
double leadingNumber(const QString& text);

// True when the stored value names this PC.
bool isSamePc(const QString& storedValue, qint32 pcIdentifier);

// Another PC synchronised the handheld last: it may be taken over when the handheld holds no patient
// or when the database is shared on a network; otherwise the HotSync is refused.
constexpr bool mayTakeOverHandheld(qint32 handheldPatientCount, bool networkDb) {
    return handheldPatientCount < 1 || networkDb;
}

// The record that a handheld without "Last Sync PC ID" gets: a new record, category 0, attributes 0.
BrevoroPrefs newPcIdRecord(qint32 pcIdentifier);

inline const QString kDifferentPcRefusal =
    QStringLiteral("Please delete all patients before attempting to synchronize to a different PC.");

// --- "LastHotSyncDate"

// The time of a HotSync as the record holds it: the system's general date format, that is the short
// date and the long time, and the date alone at exactly midnight.
QString lastHotSyncText(const QDateTime& syncTime);

// The stored value read back as a date and time: an empty value gives 1 January 1990 11:11:11; a
// value that reads as no date gives none (the caller reports it and stops the HotSync).
std::optional<QDateTime> readLastHotSync(const QString& storedValue);

// The record used when the handheld holds no "LastHotSyncDate": empty value, identifier 0,
// category 0, attributes 0.
BrevoroPrefs newLastHotSyncRecord();

} // namespace brevoro::conduit::prefs
