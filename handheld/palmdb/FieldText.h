#pragma once

#include "handheld/PalmOSDateType.h"

#include <QString>

// Reading and writing field values as palmdb's command line and dump show them.
namespace brevoro::palm::fieldtext {

// PalmError InvalidArgument naming `field` when the text is no whole number in [min, max].
qint64 toNumber(const QString& field, const QString& text, qint64 min, qint64 max);
// 1, 0, true, false, yes, no.
bool toBoolean(const QString& field, const QString& text);
QString fromBoolean(bool value);

// A date field: "YYYY-MM-DD", "" for no date, or "word:0xCAAE" for a handheld date word (0 and 1 mean
// no date; a word that forms no calendar date is refused, as the record could not carry it).
void setDate(conduit::PalmOSDateType& date, const QString& field, const QString& text);
// "YYYY-MM-DD", or "" when the field holds no date (a word that forms no date is reported by the
// record's parser).
QString fromDate(const conduit::PalmOSDateType& date);

} // namespace brevoro::palm::fieldtext
