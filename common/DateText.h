#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// The one place where dates become text and text becomes dates.
// Stored forms (database): `_SD` "YYYY-MM-DD", `_DT` "YYYY-MM-DD HH:MM:SS".
// Shown forms: "MM/DD/YYYY" (the system's short date here) and "MM/DD/YYYY HH:NN:SS AMPM".
namespace brevoro::datetext {

QString toStoredDate(const QDate& date);
QString toStoredDateTime(const QDateTime& dateTime);
// A date-only value is stored at midnight.
QString toStoredDateTime(const QDate& date);
std::optional<QDate> fromStoredDate(const QString& text);         // accepts both stored forms
std::optional<QDateTime> fromStoredDateTime(const QString& text); // accepts both stored forms

// A database value (text, null or QDate/QDateTime) as a stored date / date-time; null or empty -> Null.
QVariant storedDateParam(const std::optional<QDate>& date);
QVariant storedDateTimeParam(const std::optional<QDateTime>& dateTime);

QString shortDate(const QDate& date);                     // "MM/DD/YYYY"
QString shortDateTime(const QDateTime& dateTime);         // "MM/DD/YYYY HH:NN:SS AMPM"
// A date as a person types it: "MM/DD/YYYY", "M/D/YYYY" or "MMDDYYYY", the year in four digits; a day
// the calendar does not have (02/30/2026) or any other text is no date.
std::optional<QDate> parseTypedDate(const QString& text);
std::optional<QDate> parseShortDate(const QString& text); // the typed forms, also ISO
std::optional<QDateTime> parseShortDateTime(const QString& text);

// Reads any value a caller may hand over as a date: a stored text, a shown text, QDate or QDateTime.
std::optional<QDate> toDate(const QVariant& value);
std::optional<QDateTime> toDateTime(const QVariant& value);

} // namespace brevoro::datetext
