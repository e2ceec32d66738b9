#pragma once

#include "handheld/RecordError.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace brevoro::conduit {

// One date of a handheld record, held as the Palm OS date word (bits 15-9 years since 1904, 8-5 month,
// 4-0 day) and as a PC date. The words 0 and 1 mean no date; the conduit writes 1 for a missing date.
// The word is handled as unsigned 16 bits here; in a record it is stored most significant byte first.
class PalmOSDateType {
public:
    static constexpr quint16 kNoDateWord = 1;
    static constexpr int kFirstYear = 1904;
    static constexpr int kLastYear = 2031; // the 7-bit year field ends here

    // Loads a handheld word. 0 and 1 make the date not valid. A word that forms no calendar date
    // (month 0 or above 12, day 0, 30 February …) makes it not valid too and is reported, as a
    // handheld application should never have written it.
    std::optional<RecordError> SetWithPalmOSDate(quint16 palmDate);

    // Loads a PC date; the time of day stays in the PC date but plays no part in the word. A date that
    // the word cannot hold (before 1904, after 2031, or no date at all) leaves the date not valid and
    // is reported: writing it would put a different day on the handheld.
    std::optional<RecordError> SetWithPCDate(const QDateTime& newDate);
    std::optional<RecordError> SetWithPCDate(const QDate& newDate);

    // The PC date when valid, else 1 January 1904 at midnight.
    QDateTime GetPCDate() const;
    // The word when valid, else 1.
    quint16 GetPalmOSDateType() const;
    bool IsValidDate() const { return m_valid; }

    // The date when valid, for binding to a date column.
    std::optional<QDate> validDate() const;

private:
    std::optional<RecordError> setDay(const QDate& date);

    quint16 m_word = 0;
    QDate m_date;
    QDateTime m_pcDate; // only for a PC date given with its time of day
    qint32 m_year = 0;
    qint32 m_month = 0;
    qint32 m_day = 0;
    bool m_valid = false;
};

} // namespace brevoro::conduit
