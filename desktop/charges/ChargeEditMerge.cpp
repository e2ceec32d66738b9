/*
 * Reconciles three versions of one charge, field by field, when the stored charge changed during
 * an edit. Fields are compared by meaning where possible: dates as days, codes by a key made from
 * identifier or text. The merge starts from the user's entry, takes stored values for untouched
 * fields and collects the real disagreements, which supply the wording of the question. Nothing
 * here reads or writes the database; the caller acts on the result.
 */
#include "desktop/charges/ChargeEditMerge.h"

#include "common/DateText.h"

#include <QStringList>

#include <variant>

namespace brevoro::charges {

namespace {

// The code a choice names: none, a code row's identifier, or (for a text no listed code has) the text.
using CodeKey = std::variant<std::monostate, qint64, QString>;

// A numeric id decides over the text. A Null or non-numeric id leaves isNumber false, and the text
// becomes the key. Variants holding different alternatives compare unequal, so an unlisted text
// differs from a listed code.
CodeKey keyOf(const CodeChoice& choice) {
    if (choice.text.isEmpty())
        return std::monostate{};
    bool isNumber = false;
    const qint64 id = choice.id.isNull() ? 0 : choice.id.toLongLong(&isNumber);
    if (!isNumber)
        return choice.text;
    if (!holdsCode(id))
        return std::monostate{};
    return id;
}

bool sameDate(const QString& a, const QString& b) {
    const auto dayA = datetext::parseShortDate(a.trimmed());
    const auto dayB = datetext::parseShortDate(b.trimmed());
    // Both texts must parse to be compared as days; otherwise the trimmed texts decide, so an
    // unreadable date still equals itself.
    if (dayA && dayB)
        return *dayA == *dayB;
    return a.trimmed() == b.trimmed();
}

} // namespace

int codeRowOf(ChargeField field) {
    // Cpt has enum value 2, so Icd4 (7) gives row 5, while ProcedureDate gives -2, which is
    // returned as -1.
    const int index = int(field) - int(ChargeField::Cpt);
    return index >= 0 && index < kCodeRows ? index : -1;
}

QString fieldName(ChargeField field) {
    switch (field) {
    case ChargeField::ProcedureDate:
        return QStringLiteral("Procedure Date");
    case ChargeField::ChargingPhysician:
        return QStringLiteral("Charging Physician");
    case ChargeField::Cpt:
        return QStringLiteral("CPT Code");
    case ChargeField::Modifier:
        return QStringLiteral("Modifier");
    default:
        // Icd1 is on code row 2, so subtracting 1 gives "ICD9 Code 1".
        return QStringLiteral("ICD9 Code %1").arg(codeRowOf(field) - 1);
    }
}

bool sameField(const ChargeEntry& a, const ChargeEntry& b, ChargeField field) {
    if (field == ChargeField::ProcedureDate)
        return sameDate(a.procedureDateText, b.procedureDateText);
    if (field == ChargeField::ChargingPhysician)
        return a.chargingPhysician == b.chargingPhysician;
    const int row = codeRowOf(field);
    return keyOf(codeAt(a, row)) == keyOf(codeAt(b, row));
}

void copyField(ChargeEntry& to, const ChargeEntry& from, ChargeField field) {
    if (field == ChargeField::ProcedureDate)
        to.procedureDateText = from.procedureDateText;
    else if (field == ChargeField::ChargingPhysician)
        to.chargingPhysician = from.chargingPhysician;
    else
        codeAt(to, codeRowOf(field)) = codeAt(from, codeRowOf(field));
}

EditMerge mergeChargeEdit(const ChargeEntry& base, const ChargeEntry& mine, const ChargeEntry& theirs) {
    EditMerge merge{mine, {}};
    for (const ChargeField field : kChargeFields) {
        // With base A: mine A and theirs B gives B; mine C and theirs A gives C; mine C and theirs
        // B keeps C and records a conflict; C on both sides records none.
        if (sameField(mine, base, field))
            copyField(merge.entry, theirs, field);
        else if (!sameField(theirs, base, field) && !sameField(theirs, mine, field))
            merge.conflicts.append(field);
    }
    return merge;
}

QString conflictQuestion(const QList<ChargeField>& conflicts) {
    QStringList names;
    for (const ChargeField field : conflicts)
        names << fieldName(field);
    return QStringLiteral("Another PC or a HotSync changed this charge while you were editing it. You both "
                          "changed: ") +
           names.join(QStringLiteral(", ")) +
           QStringLiteral(".\r\n\r\nClick OK to save your entries over the stored ones, or Cancel to go on "
                          "editing without saving.");
}

QString visitDeletedMessage(const ChargeEntry& typed) {
    QStringList lines;
    for (const ChargeField field : kChargeFields) {
        const int row = codeRowOf(field);
        // codeAt must stay in the last branch: row is -1 for the date and the physician, which is
        // no valid code row.
        const QString value = field == ChargeField::ProcedureDate       ? typed.procedureDateText
                              : field == ChargeField::ChargingPhysician ? typed.chargingPhysician
                                                                        : codeAt(typed, row).text;
        if (!value.trimmed().isEmpty())
            lines << fieldName(field) + QStringLiteral(": ") + value.trimmed();
    }
    return kVisitDeletedWhileEntering + lines.join(QStringLiteral("\r\n"));
}

} // namespace brevoro::charges
