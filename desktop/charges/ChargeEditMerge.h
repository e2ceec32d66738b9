#pragma once

#include "desktop/charges/ChargeEntryCheck.h"

#include <QList>
#include <QString>

namespace brevoro::charges {

// The fields of a charge's entry row, top to bottom; the six codes follow the order of codeAt().
enum class ChargeField { ProcedureDate, ChargingPhysician, Cpt, Modifier, Icd1, Icd2, Icd3, Icd4 };
inline constexpr ChargeField kChargeFields[] = {ChargeField::ProcedureDate, ChargeField::ChargingPhysician,
                                                ChargeField::Cpt,           ChargeField::Modifier,
                                                ChargeField::Icd1,          ChargeField::Icd2,
                                                ChargeField::Icd3,          ChargeField::Icd4};

// The code row of a code field (0 CPT ... 5 the fourth ICD-9 slot); -1 for the date and the physician.
int codeRowOf(ChargeField field);
// What a person calls the field: "Procedure Date", "CPT Code", "ICD9 Code 2".
QString fieldName(ChargeField field);

// Whether two entries hold the same value in a field: dates by the day they name, codes by the code
// they name (an empty text, or the blank row, is no code), the physician by its text.
bool sameField(const ChargeEntry& a, const ChargeEntry& b, ChargeField field);
void copyField(ChargeEntry& to, const ChargeEntry& from, ChargeField field);

// A charge edited while another PC or a HotSync changed it. base: the charge when Edit began; mine: the entry row;
// theirs: the charge as it is stored now. Each field the user left as it was takes the stored value, each
// field the user changed keeps the user's; a field both changed, to different values, keeps the user's
// and is listed in conflicts, for the user to decide before anything is written.
struct EditMerge {
    ChargeEntry entry;
    QList<ChargeField> conflicts;
};
EditMerge mergeChargeEdit(const ChargeEntry& base, const ChargeEntry& mine, const ChargeEntry& theirs);

// The question a save asks when conflicts remain: OK writes the user's values, Cancel writes nothing.
QString conflictQuestion(const QList<ChargeField>& conflicts);

// What a save of an edit says when the charge was deleted meanwhile (only another PC deletes a charge of
// the desktop; a HotSync deletes none): nothing was written, and the entry row, kept, is added as a new
// charge by the next Save.
inline const QString kEditedChargeDeleted = QStringLiteral(
    "This charge was deleted on another PC while you were editing it, so it could not be saved.  Your "
    "entries are kept: click Save to add them as a new charge, or Cancel to discard them.");

// What a save says when the visit was deleted meanwhile, with its charges, on another PC: nothing was
// written, and what the user typed is shown, one field a line, since no charge can hold it any more.
inline const QString kVisitDeletedWhileEntering = QStringLiteral(
    "This charge could not be saved: its visit was deleted on another PC while you were entering it.  "
    "Nothing was written.\r\n\r\nWhat you entered:\r\n");
QString visitDeletedMessage(const ChargeEntry& typed);

} // namespace brevoro::charges
