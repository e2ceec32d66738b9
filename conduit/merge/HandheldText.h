#pragma once

#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// Text the handheld cannot hold. The handheld keeps one Windows-1252 byte a character and gives back '?'
// for every other character, so a desktop name such as "Nguyễn" comes back from it as "Nguy?n" although
// nobody changed it there. A merge must not take that for the handheld user's change, nor store a '?'
// that stands for such a character over a desktop value: that is a text nobody typed.
namespace brevoro::conduit {

class RecordSet;

// What the HotSync last gave the handheld for one text field.
struct GivenText {
    enum class Kind {
        Unknown, // nothing remembered: the handheld's set was written by an earlier build, or dropped
        Whole,   // the handheld holds exactly what it was given, or what its user typed there
        Shown    // `text`, which the handheld shows with a '?' for each character it cannot hold
    };
    Kind kind = Kind::Unknown;
    QString text;
};

// What the HotSync last gave the handheld for the texts of one record, by column: only the texts the
// handheld could not hold whole are named; every other text it holds whole.
class GivenTexts {
public:
    static GivenTexts unknown() { return GivenTexts(false, {}); }
    static GivenTexts whole() { return GivenTexts(true, {}); }
    static GivenTexts remembered(QHash<QString, QString> shown) { return GivenTexts(true, std::move(shown)); }

    GivenText of(const QString& column) const;
    bool isKnown() const { return m_known; }
    const QHash<QString, QString>& shown() const { return m_shown; }

private:
    GivenTexts(bool known, QHash<QString, QString> shown) : m_known(known), m_shown(std::move(shown)) {}
    bool m_known;
    QHash<QString, QString> m_shown;
};

// The value a merge stores for a text field that a handheld record, winning over its desktop row, gives
// back:
// - the handheld gives back what it was given (its Windows-1252 form) of a text it could not hold
//   whole: the field is unchanged there, and the desktop's current value stays, renamed since or not;
// - the handheld changed it: its text, each '?' of the part it left as it was given back as the character
//   it stood for;
// - a text it held whole: its text, as the ordinary conflict rule says.
// Where nothing was remembered, the desktop's current value stands for what was given: it stays when the
// handheld gives back its Windows-1252 form; a handheld text with a '?' is taken (its '?' that stand for
// the desktop's characters given back as those) only while the desktop row has not changed since the
// last HotSync, for a '?' might then stand for a character of a value the desktop held before.
QVariant mergedText(const QString& fromHandheld, const QVariant& onDesktop, const GivenText& given,
                    bool desktopChangedSinceLastHotSync);

// `fromHandheld` with each '?' that stands for a character of `given` the handheld could not hold given
// back as that character, in the parts at its start and at its end that the handheld left as they were
// given: what its user typed in between stays as typed.
QString restoreUnshowable(const QString& fromHandheld, const QString& given);

// mergedText for every text value of a handheld record, by column (as patientColumnValues and
// visitColumnValues give them), whose column the desktop row holds.
void keepDesktopTextTheHandheldGaveBack(QHash<QString, QVariant>& values,
                                        const QHash<QString, QVariant>& desktopRow, const GivenTexts& given,
                                        bool desktopChangedSinceLastHotSync);

// The current row of a set, by column.
QHash<QString, QVariant> rowValues(const RecordSet& row);

// A text field of a record going to the handheld: its name as the log names it ("last name"), the
// desktop column it comes from, and its text. textFields gives every text of the record's description
// (RecordFields.h), in its order.
struct HandheldTextField {
    QString name;
    QString column;
    QString text;
};
QList<HandheldTextField> textFields(const PtPatient& patient);
QList<HandheldTextField> textFields(const PtVisit& visit);
QList<HandheldTextField> textFields(const PtCharge& charge);

// The fields whose text holds a character the handheld cannot show, in the record's order.
QList<HandheldTextField> fieldsTheHandheldCannotShow(const QList<HandheldTextField>& fields);
// Their names, as the log names them; empty when there is none.
QStringList namesOf(const QList<HandheldTextField>& fields);

} // namespace brevoro::conduit
