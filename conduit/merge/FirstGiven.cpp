#include "conduit/merge/FirstGiven.h"

#include "conduit/merge/RecordOrigin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <utility>
#include <vector>

namespace brevoro::conduit::firstgiven {

namespace {
// A record type's fields that a physician types: texts and dates, by the name an earlier build kept them
// under (its rows' first-given texts are read by these names).
template <typename Record> struct Fields {
    std::vector<std::pair<QLatin1StringView, QString Record::*>> texts;
    std::vector<std::pair<QLatin1StringView, PalmOSDateType Record::*>> dates;
};

const Fields<PtPatient>& fields(const PtPatient*) {
    static const Fields<PtPatient> patient{{{QLatin1StringView("account"), &PtPatient::PatientAccount},
                                            {QLatin1StringView("last"), &PtPatient::LastName},
                                            {QLatin1StringView("first"), &PtPatient::FirstName},
                                            {QLatin1StringView("gender"), &PtPatient::Gender},
                                            {QLatin1StringView("phone"), &PtPatient::Phone},
                                            {QLatin1StringView("allergies"), &PtPatient::Allergies},
                                            {QLatin1StringView("pcp"), &PtPatient::PCPName}},
                                           {{QLatin1StringView("dob"), &PtPatient::DOB}}};
    return patient;
}

const Fields<PtVisit>& fields(const PtVisit*) {
    static const Fields<PtVisit> visit{{{QLatin1StringView("assisting"), &PtVisit::HospitalAccountID},
                                        {QLatin1StringView("referring"), &PtVisit::ReferringMD},
                                        {QLatin1StringView("location"), &PtVisit::Location},
                                        {QLatin1StringView("room"), &PtVisit::Room},
                                        {QLatin1StringView("notes"), &PtVisit::Notes},
                                        {QLatin1StringView("medication"), &PtVisit::Medication},
                                        {QLatin1StringView("type"), &PtVisit::VisitType},
                                        {QLatin1StringView("complaint"), &PtVisit::Complaint}},
                                       {{QLatin1StringView("admitted"), &PtVisit::DOA},
                                        {QLatin1StringView("discharged"), &PtVisit::Discharge}}};
    return visit;
}

// A state of the record as its fields' texts, under the names an earlier build kept them by.
template <typename Record> QJsonObject fieldsOf(const Record& record) {
    QJsonObject object;
    for (const auto& [name, field] : fields(&record).texts)
        object.insert(name, record.*field);
    for (const auto& [name, field] : fields(&record).dates)
        object.insert(name, origin::dayOf(record.*field));
    return object;
}

// A field was typed after the restore when it differs from every state the backup can have held of it. A
// field none of them holds (none here now) is not taken for a change.
bool typedAfter(const QList<QJsonObject>& held, QLatin1StringView name, const QString& now) {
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
    for (const auto& [name, field] : fields(&handheld).texts) {
        if (typedAfter(held, name, handheld.*field)) {
            desktop.*field = handheld.*field;
            typed = true;
        }
    }
    for (const auto& [name, field] : fields(&handheld).dates) {
        if (typedAfter(held, name, origin::dayOf(handheld.*field))) {
            desktop.*field = handheld.*field;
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
