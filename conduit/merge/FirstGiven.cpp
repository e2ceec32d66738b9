#include "conduit/merge/FirstGiven.h"

#include "conduit/merge/RecordOrigin.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>
#include <vector>

namespace brevoro::conduit::firstgiven {

namespace {
// A record type's fields that a physician types: texts and dates, by the name they are kept under.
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

template <typename Record> QString fieldsOf(const Record& record) {
    QJsonObject object;
    for (const auto& [name, field] : fields(&record).texts)
        object.insert(name, record.*field);
    for (const auto& [name, field] : fields(&record).dates)
        object.insert(name, origin::dayOf(record.*field));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

template <typename Record>
std::optional<Record> typedOver(const QString& firstGiven, const Record& handheld, Record desktop) {
    if (firstGiven.isEmpty())
        return std::nullopt;
    const QJsonObject given = QJsonDocument::fromJson(firstGiven.toUtf8()).object();
    if (given.isEmpty())
        return std::nullopt;
    bool typed = false;
    // A field the record did not hold when first given (none here now) is not taken for a change.
    for (const auto& [name, field] : fields(&handheld).texts) {
        if (const auto value = given.constFind(name);
            value != given.constEnd() && value->toString() != handheld.*field) {
            desktop.*field = handheld.*field;
            typed = true;
        }
    }
    for (const auto& [name, field] : fields(&handheld).dates) {
        if (const auto value = given.constFind(name);
            value != given.constEnd() && value->toString() != origin::dayOf(handheld.*field)) {
            desktop.*field = handheld.*field;
            typed = true;
        }
    }
    return typed ? std::optional<Record>(std::move(desktop)) : std::nullopt;
}
} // namespace

QString of(const PtPatient& patient) {
    return fieldsOf(patient);
}

QString of(const PtVisit& visit) {
    return fieldsOf(visit);
}

std::optional<PtPatient> typedSince(const QString& firstGiven, const PtPatient& handheld, PtPatient desktop) {
    return typedOver(firstGiven, handheld, std::move(desktop));
}

std::optional<PtVisit> typedSince(const QString& firstGiven, const PtVisit& handheld, PtVisit desktop) {
    return typedOver(firstGiven, handheld, std::move(desktop));
}

std::optional<PtPatient> typedSince(const origin::Origin& known, const PtPatient& handheld, PtPatient desktop) {
    const QString held = known.base.isEmpty() ? known.firstGiven : of(PtPatient::ParsePatient(known.base).record);
    return typedOver(held, handheld, std::move(desktop));
}

std::optional<PtVisit> typedSince(const origin::Origin& known, const PtVisit& handheld, PtVisit desktop) {
    const QString held = known.base.isEmpty() ? known.firstGiven : of(PtVisit::ParseVisit(known.base).record);
    return typedOver(held, handheld, std::move(desktop));
}

} // namespace brevoro::conduit::firstgiven
