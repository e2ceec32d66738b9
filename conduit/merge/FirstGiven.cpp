#include "conduit/merge/FirstGiven.h"

#include "conduit/merge/RecordFields.h"
#include "conduit/merge/RecordOrigin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <utility>

namespace brevoro::conduit::firstgiven {

namespace {
// The fields a physician types (texts, the gender and dates), by the name the record's kept states hold
// them under: an earlier build's rows kept what a record first held by these names, and the bases are
// compared by them too.
template <typename Record> QString valueOf(const RecordField<Record>& field, const Record& record) {
    return field.kind == FieldKind::Date ? origin::dayOf(field.date(record)) : field.text(record);
}

template <typename Record> void take(const RecordField<Record>& field, const Record& from, Record& into) {
    if (field.kind == FieldKind::Date)
        field.date(into) = field.date(from);
    else
        field.text(into) = field.text(from);
}

template <typename Record> QList<RecordField<Record>> typedFields() {
    QList<RecordField<Record>> typed;
    for (const RecordField<Record>& field : recordFields<Record>().fields)
        if (!field.storedName.isEmpty())
            typed.append(field);
    return typed;
}

// A state of the record as its fields' texts, under the names an earlier build kept them by.
template <typename Record> QJsonObject fieldsOf(const Record& record) {
    QJsonObject object;
    for (const RecordField<Record>& field : typedFields<Record>())
        object.insert(field.storedName, valueOf(field, record));
    return object;
}

// A field was typed after the restore when it differs from every state the backup can have held of it. A
// field none of them holds (none here now) is not taken for a change.
bool typedAfter(const QList<QJsonObject>& held, const QString& name, const QString& now) {
    bool known = false;
    for (const QJsonObject& state : held) {
        const auto value = state.constFind(name);
        if (value == state.constEnd())
            continue;
        if (value->toString() == now)
            return false;
        known = true;
    }
    return known;
}

template <typename Record>
std::optional<Record> typedOver(const QList<QJsonObject>& held, const Record& handheld, Record desktop) {
    bool typed = false;
    for (const RecordField<Record>& field : typedFields<Record>()) {
        if (typedAfter(held, field.storedName, valueOf(field, handheld))) {
            take(field, handheld, desktop);
            typed = true;
        }
    }
    return typed ? std::optional<Record>(std::move(desktop)) : std::nullopt;
}

// What the backup can have held of the record: its base frozen for the backup's identity, its last base,
// and what an earlier build kept of what it first held.
template <typename Record>
QList<QJsonObject> heldStates(const origin::Origin& known, Record (*parse)(const QByteArray&)) {
    QList<QJsonObject> held;
    for (const QByteArray& base : {known.frozenBase, known.base})
        if (!base.isEmpty())
            held.append(fieldsOf(parse(base)));
    if (const QJsonObject given = QJsonDocument::fromJson(known.firstGiven.toUtf8()).object();
        !given.isEmpty())
        held.append(given);
    return held;
}

PtPatient patientOf(const QByteArray& bytes) {
    return PtPatient::ParsePatient(bytes).record;
}

PtVisit visitOf(const QByteArray& bytes) {
    return PtVisit::ParseVisit(bytes).record;
}
} // namespace

std::optional<PtPatient> typedSince(const origin::Origin& known, const PtPatient& handheld, PtPatient desktop) {
    return typedOver(heldStates(known, patientOf), handheld, std::move(desktop));
}

std::optional<PtVisit> typedSince(const origin::Origin& known, const PtVisit& handheld, PtVisit desktop) {
    return typedOver(heldStates(known, visitOf), handheld, std::move(desktop));
}

} // namespace brevoro::conduit::firstgiven
