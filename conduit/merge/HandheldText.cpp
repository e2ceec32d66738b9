#include "conduit/merge/HandheldText.h"

#include "conduit/data/RecordSet.h"
#include "platform/palm/Cp1252.h"

namespace brevoro::conduit {

QVariant mergedText(const QString& fromHandheld, const QVariant& onDesktop) {
    if (onDesktop.isNull() || onDesktop.typeId() != QMetaType::QString)
        return fromHandheld;
    const QString desktop = onDesktop.toString();
    return palm::cp1252::asHeld(desktop) == fromHandheld ? desktop : fromHandheld;
}

void keepDesktopTextTheHandheldGaveBack(QHash<QString, QVariant>& values, const QHash<QString, QVariant>& desktopRow) {
    for (auto value = values.begin(); value != values.end(); ++value) {
        if (value->typeId() != QMetaType::QString)
            continue;
        if (const auto desktop = desktopRow.constFind(value.key()); desktop != desktopRow.cend())
            *value = mergedText(value->toString(), *desktop);
    }
}

QHash<QString, QVariant> rowValues(const RecordSet& row) {
    QHash<QString, QVariant> values;
    for (const QString& column : row.fields())
        values.insert(column, row.field(column));
    return values;
}

QStringList fieldsTheHandheldCannotShow(const QList<std::pair<QString, QString>>& namedTexts) {
    QStringList fields;
    for (const auto& [name, text] : namedTexts)
        if (!palm::cp1252::holdsAll(text))
            fields << name;
    return fields;
}

QStringList fieldsTheHandheldCannotShow(const PtPatient& patient) {
    return fieldsTheHandheldCannotShow({{QStringLiteral("account"), patient.PatientAccount},
                                        {QStringLiteral("last name"), patient.LastName},
                                        {QStringLiteral("first name"), patient.FirstName},
                                        {QStringLiteral("phone"), patient.Phone},
                                        {QStringLiteral("allergies"), patient.Allergies},
                                        {QStringLiteral("primary care physician"), patient.PCPName}});
}

QStringList fieldsTheHandheldCannotShow(const PtVisit& visit) {
    return fieldsTheHandheldCannotShow({{QStringLiteral("assisting"), visit.HospitalAccountID},
                                        {QStringLiteral("referring physician"), visit.ReferringMD},
                                        {QStringLiteral("location"), visit.Location},
                                        {QStringLiteral("room"), visit.Room},
                                        {QStringLiteral("notes"), visit.Notes},
                                        {QStringLiteral("medication"), visit.Medication},
                                        {QStringLiteral("visit type"), visit.VisitType},
                                        {QStringLiteral("complaint"), visit.Complaint}});
}

QStringList fieldsTheHandheldCannotShow(const PtCharge& charge) {
    return fieldsTheHandheldCannotShow({{QStringLiteral("procedure code"), charge.CPT},
                                        {QStringLiteral("procedure description"), charge.CPTDesc},
                                        {QStringLiteral("modifier"), charge.Modifier},
                                        {QStringLiteral("modifier description"), charge.ModDesc},
                                        {QStringLiteral("diagnosis code"), charge.ICD9},
                                        {QStringLiteral("diagnosis description"), charge.IDC9Desc},
                                        {QStringLiteral("responsibility"), charge.Responsibility},
                                        {QStringLiteral("attending"), charge.Attending}});
}

} // namespace brevoro::conduit
