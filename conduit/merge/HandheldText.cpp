#include "conduit/merge/HandheldText.h"

#include "conduit/data/RecordSet.h"
#include "platform/palm/Cp1252.h"

#include <algorithm>

namespace brevoro::conduit {

namespace {
constexpr QChar Unshown = QLatin1Char('?');

// The characters of a text one by one, a surrogate pair as one: the handheld holds one byte for each.
QStringList charactersOf(const QString& text) {
    QStringList characters;
    characters.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        characters << text.mid(i, length);
        i += length - 1;
    }
    return characters;
}
} // namespace

GivenText GivenTexts::of(const QString& column) const {
    if (!m_known)
        return {};
    if (const auto shown = m_shown.constFind(column); shown != m_shown.cend())
        return {GivenText::Kind::Shown, *shown};
    return {GivenText::Kind::Whole, {}};
}

QString restoreUnshowable(const QString& fromHandheld, const QString& given) {
    if (!fromHandheld.contains(Unshown))
        return fromHandheld;
    const QStringList characters = charactersOf(given);
    const QString held = palm::cp1252::asHeld(given);
    if (held.size() != characters.size())
        return fromHandheld; // not one byte a character: nothing to line up
    const qsizetype shorter = std::min(fromHandheld.size(), held.size());
    qsizetype prefix = 0;
    while (prefix < shorter && fromHandheld[prefix] == held[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           fromHandheld[fromHandheld.size() - 1 - suffix] == held[held.size() - 1 - suffix])
        ++suffix;
    const auto givenBack = [&](qsizetype inHandheld, qsizetype inGiven) {
        return held[inGiven] == Unshown ? characters[inGiven] : QString(fromHandheld[inHandheld]);
    };
    QString restored;
    restored.reserve(fromHandheld.size() + given.size());
    for (qsizetype i = 0; i < prefix; ++i)
        restored += givenBack(i, i);
    restored += fromHandheld.mid(prefix, fromHandheld.size() - prefix - suffix);
    for (qsizetype i = suffix; i > 0; --i)
        restored += givenBack(fromHandheld.size() - i, held.size() - i);
    return restored;
}

QVariant mergedText(const QString& fromHandheld, const QVariant& onDesktop, const GivenText& given,
                    bool desktopChangedSinceLastHotSync) {
    switch (given.kind) {
    case GivenText::Kind::Whole:
        return fromHandheld;
    case GivenText::Kind::Shown:
        if (palm::cp1252::asHeld(given.text) == fromHandheld)
            return onDesktop;
        return restoreUnshowable(fromHandheld, given.text);
    case GivenText::Kind::Unknown:
        break;
    }
    if (onDesktop.isNull() || onDesktop.typeId() != QMetaType::QString)
        return fromHandheld;
    const QString desktop = onDesktop.toString();
    if (palm::cp1252::asHeld(desktop) == fromHandheld)
        return desktop;
    if (!fromHandheld.contains(Unshown))
        return fromHandheld;
    return desktopChangedSinceLastHotSync ? onDesktop : QVariant(restoreUnshowable(fromHandheld, desktop));
}

void keepDesktopTextTheHandheldGaveBack(QHash<QString, QVariant>& values,
                                        const QHash<QString, QVariant>& desktopRow, const GivenTexts& given,
                                        bool desktopChangedSinceLastHotSync) {
    for (auto value = values.begin(); value != values.end(); ++value) {
        if (value->typeId() != QMetaType::QString)
            continue;
        if (const auto desktop = desktopRow.constFind(value.key()); desktop != desktopRow.cend())
            *value = mergedText(value->toString(), *desktop, given.of(value.key()),
                                desktopChangedSinceLastHotSync);
    }
}

QHash<QString, QVariant> rowValues(const RecordSet& row) {
    QHash<QString, QVariant> values;
    for (const QString& column : row.fields())
        values.insert(column, row.field(column));
    return values;
}

QList<HandheldTextField> textFields(const PtPatient& patient) {
    return {{QStringLiteral("account"), QStringLiteral("Patient_Account_NV"), patient.PatientAccount},
            {QStringLiteral("last name"), QStringLiteral("Last_Name_NV"), patient.LastName},
            {QStringLiteral("first name"), QStringLiteral("First_Name_NV"), patient.FirstName},
            {QStringLiteral("phone"), QStringLiteral("Phone_NV"), patient.Phone},
            {QStringLiteral("allergies"), QStringLiteral("Allergies_NV"), patient.Allergies},
            {QStringLiteral("primary care physician"), QStringLiteral("Physician_Name_NV"), patient.PCPName}};
}

QList<HandheldTextField> textFields(const PtVisit& visit) {
    return {{QStringLiteral("assisting"), QStringLiteral("Assisting_NV"), visit.HospitalAccountID},
            {QStringLiteral("referring physician"), QStringLiteral("Referring_NV"), visit.ReferringMD},
            {QStringLiteral("location"), QStringLiteral("Location_NV"), visit.Location},
            {QStringLiteral("room"), QStringLiteral("Room_NV"), visit.Room},
            {QStringLiteral("notes"), QStringLiteral("Notes_NV"), visit.Notes},
            {QStringLiteral("medication"), QStringLiteral("Medication_NV"), visit.Medication},
            {QStringLiteral("visit type"), QStringLiteral("Visit_Type_Desc_NV"), visit.VisitType},
            {QStringLiteral("complaint"), QStringLiteral("Complaint_NV"), visit.Complaint}};
}

QList<HandheldTextField> textFields(const PtCharge& charge) {
    return {{QStringLiteral("procedure code"), QStringLiteral("CPT_Number_NV"), charge.CPT},
            {QStringLiteral("procedure description"), QStringLiteral("CPT_Desc_NV"), charge.CPTDesc},
            {QStringLiteral("modifier"), QStringLiteral("Modifier_Number_NV"), charge.Modifier},
            {QStringLiteral("modifier description"), QStringLiteral("Modifier_Desc_NV"), charge.ModDesc},
            {QStringLiteral("diagnosis code"), QStringLiteral("ICD_Number_NV"), charge.ICD9},
            {QStringLiteral("diagnosis description"), QStringLiteral("ICD_Desc_NV"), charge.IDC9Desc},
            {QStringLiteral("responsibility"), QStringLiteral("Responsibility_NV"), charge.Responsibility},
            {QStringLiteral("attending"), QStringLiteral("Attending_NV"), charge.Attending}};
}

QList<HandheldTextField> fieldsTheHandheldCannotShow(const QList<HandheldTextField>& fields) {
    QList<HandheldTextField> cannotShow;
    for (const HandheldTextField& field : fields)
        if (!palm::cp1252::holdsAll(field.text))
            cannotShow << field;
    return cannotShow;
}

QStringList namesOf(const QList<HandheldTextField>& fields) {
    QStringList names;
    for (const HandheldTextField& field : fields)
        names << field.name;
    return names;
}

} // namespace brevoro::conduit
