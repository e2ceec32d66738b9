#pragma once

#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <variant>

// What a patient, a visit and a charge of the handheld are, one row a field: the record's member, the
// desktop column it meets, the name the HotSync log gives it, and its kind. The merges' column values,
// a record read back from its row and the texts the log names all follow this one description, so a
// field added or renamed here reaches every one of them.
namespace brevoro::conduit {

class RecordSet;

enum class FieldKind {
    Number,    // an identifier the row must hold: a Null is a row that cannot be read
    Text,      // a text, which the handheld keeps one Windows-1252 byte a character
    Character, // one character (the gender); the handheld keeps it as a byte, never as a text
    Date,      // a day, or none; a handheld date that is none leaves the row's date as it is
    YesNo      // yes or no; a Null in the row leaves the record's value as it was
};

enum class FieldFlow {
    BothWays,  // the handheld's value is merged into the row, the row's value goes to the handheld
    ToHandheld // the desktop's own: given to the handheld, never taken back from it
};

template <class Record> struct RecordField {
    using Member =
        std::variant<qint64 Record::*, QString Record::*, PalmOSDateType Record::*, bool Record::*>;

    FieldKind kind;
    Member member;
    QString column;
    // The name the HotSync log gives the field ("last name"); empty for a field the log never names.
    QString logName = {};
    // The name a record's first-given value of the field is kept under (the values the HotSync first gave
    // the handheld); empty for a field not kept. Kept values outlive a build, so these never change.
    QString storedName = {};
    FieldFlow flow = FieldFlow::BothWays;
    // The table that holds the column, where it is not the record's own (a charge's code texts).
    QString table = {};

    QString& text(Record& record) const { return record.*std::get<QString Record::*>(member); }
    const QString& text(const Record& record) const { return record.*std::get<QString Record::*>(member); }
    PalmOSDateType& date(Record& record) const { return record.*std::get<PalmOSDateType Record::*>(member); }
    const PalmOSDateType& date(const Record& record) const {
        return record.*std::get<PalmOSDateType Record::*>(member);
    }
    qint64& number(Record& record) const { return record.*std::get<qint64 Record::*>(member); }
    qint64 number(const Record& record) const { return record.*std::get<qint64 Record::*>(member); }
    bool& yesNo(Record& record) const { return record.*std::get<bool Record::*>(member); }
    bool yesNo(const Record& record) const { return record.*std::get<bool Record::*>(member); }
};

template <class Record> struct RecordFields {
    QString table;
    // In the record's order, which is the order the log lists a record's fields in.
    QList<RecordField<Record>> fields;
};

const RecordFields<PtPatient>& recordFields(const PtPatient*);
const RecordFields<PtVisit>& recordFields(const PtVisit*);
const RecordFields<PtCharge>& recordFields(const PtCharge*);
template <class Record> const RecordFields<Record>& recordFields() {
    return recordFields(static_cast<const Record*>(nullptr));
}

// The row values a handheld record gives, by column: every field that flows both ways, a date only
// when the record holds one.
QHash<QString, QVariant> recordColumnValues(const PtPatient& patient);
QHash<QString, QVariant> recordColumnValues(const PtVisit& visit);

// Fills a record's fields from the current row of a result set that holds its columns, in the order of
// the description: a text from Null is the empty text, a Null date or 31 December 1899 (the old
// desktop's zero date) is no date, a Null yes/no leaves the record's value. A Null identifier throws
// ConduitError 94 and leaves the fields after it as they were; a date the handheld cannot hold is left
// out and reported in `dateErrors`.
void fillRecordFromRow(const RecordSet& row, PtPatient& patient, QList<RecordError>& dateErrors);
void fillRecordFromRow(const RecordSet& row, PtVisit& visit, QList<RecordError>& dateErrors);

} // namespace brevoro::conduit
