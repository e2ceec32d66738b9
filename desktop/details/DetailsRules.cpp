/*
 * Turns plain values into verdicts, merged edits and display texts, and keeps no state between
 * calls. The one outside question, whether an account is taken, comes in as a function. Both date
 * checks pass their dates through realDate() first, and dateRuleMessage() gives the text for their
 * verdict. mergeEdit() works on field positions, so its three lists must be in the same order.
 */
#include "desktop/details/DetailsRules.h"

#include "common/DateText.h"

#include "patient_list/ReportFormula.h"

namespace brevoro::details {

QString accountExistsText(const QString& account) {
    return QStringLiteral("Patient Account # '") + account +
           QStringLiteral("' already exists. Please choose a unique Patient ID.");
}

QString missingAttachmentText(const QString& path) {
    // Two blanks between "in" and "the", as the message has always read.
    return QStringLiteral("The attached file does not exist in  the specified directory: ") + path +
           QStringLiteral(".");
}

QString notAFileText(const QString& path) {
    return QStringLiteral("The attachment is not a file that can be opened: ") + path + QStringLiteral(".");
}

std::optional<QString> validatePatient(const QString& account, const QString& lastName,
                                       const QString& firstName, bool checkAccount,
                                       const std::function<bool(const QString&)>& accountTaken) {
    // The account is taken as typed: blanks are an account.
    if (account.isEmpty())
        return kAccountRequired;
    if (checkAccount && accountTaken(account))
        return accountExistsText(account);
    // Unlike the account, a name made of blanks counts as missing. The trim serves the test only
    // and changes no stored text.
    if (lastName.trimmed().isEmpty())
        return kLastNameRequired;
    if (firstName.trimmed().isEmpty())
        return kFirstNameRequired;
    return std::nullopt;
}

std::optional<QDate> realDate(const std::optional<QDate>& date) {
    if (!date || !date->isValid() || *date == kZeroDate)
        return std::nullopt;
    return date;
}

DateRule checkDischarge(const std::optional<QDate>& admission, const std::optional<QDate>& discharge) {
    const std::optional<QDate> a = realDate(admission);
    const std::optional<QDate> d = realDate(discharge);
    // Asked before the admission: without a discharge date there is nothing to check, even when
    // the admission is missing too.
    if (!d)
        return DateRule::Accepted;
    if (!a)
        return DateRule::NoAdmission;
    // The same day passes: admission on the 5th with discharge on the 5th is accepted, with
    // discharge on the 4th it is not.
    return *a > *d ? DateRule::DischargeBeforeAdmission : DateRule::Accepted;
}

// A missing admission is accepted here even when a discharge date stands; only checkDischarge()
// answers NoAdmission.
DateRule checkAdmission(const std::optional<QDate>& admission, const std::optional<QDate>& discharge) {
    const std::optional<QDate> a = realDate(admission);
    const std::optional<QDate> d = realDate(discharge);
    return a && d && *a > *d ? DateRule::AdmissionAfterDischarge : DateRule::Accepted;
}

DateRuleMessage dateRuleMessage(DateRule rule) {
    switch (rule) {
    case DateRule::NoAdmission:
        return {QStringLiteral("DOA must be entered before Discharge date.  Discharge date will not be "
                               "saved.  Enter a DOA."),
                QStringLiteral("No DOA Specified")};
    case DateRule::DischargeBeforeAdmission:
        return {QStringLiteral("Discharge date is before DOA.  Discharge date will not be saved."),
                QStringLiteral("Discharge Date Before DOA")};
    case DateRule::AdmissionAfterDischarge:
        return {QStringLiteral("DOA is after Discharge date.  DOA will not be saved."),
                QStringLiteral("DOA after Discharge Date")};
    // Accepted falls through to an empty text and title. With no default label, a compiler that
    // checks enum switches can point out a rule added without a message.
    case DateRule::Accepted:
        break;
    }
    return {};
}

QString appendPicks(const QString& text, const QStringList& picks) {
    QString out = text;
    while (out.endsWith(u' '))
        out.chop(1);
    // The test runs again for each pick, so picks are also parted from each other: "A  " with B
    // and C gives "A, B, C". A text ending in a comma gets no blank: "A, " is first cut to "A,"
    // and then gives "A,B".
    for (const QString& pick : picks) {
        if (!out.isEmpty() && !out.endsWith(u','))
            out += QStringLiteral(", ");
        out += pick;
    }
    return out;
}

// The comparison is exact, so a small "f" comes back unchanged.
QString genderWord(const QString& code) {
    if (code == QLatin1String("F") || code == QLatin1String("0"))
        return QStringLiteral("Female");
    if (code == QLatin1String("M") || code == QLatin1String("1"))
        return QStringLiteral("Male");
    if (code == QLatin1String("U") || code == QLatin1String("2"))
        return QStringLiteral("Unspecified");
    return code;
}

// A list code does not survive the round trip: "2" shows as "Unspecified", which is stored as "U".
QString genderCode(const QString& word) {
    return word.left(1);
}

QString physicianDisplayName(const QVariant& lastName, const QVariant& firstName) {
    return lastName.toString() + QStringLiteral(", ") + firstName.toString();
}

QString chargingPhysicianDisplayName(const QVariant& userName, const QVariant& lastName,
                                     const QVariant& firstName) {
    // Only null counts as absent. A last name that is empty but not null still takes this branch
    // and shows as ", First".
    if (!lastName.isNull() && !firstName.isNull())
        return physicianDisplayName(lastName, firstName);
    return userName.toString();
}

QString chargeReportFormula(qint64 patientId, qint64 visitId) {
    QString formula = reportformula::patientReport(patientId);
    // Visit 12 adds " and {Visit_T.Visit_ID} = 12"; an id of 0 leaves the whole patient selected.
    if (visitId > 0)
        formula += QStringLiteral(" and {Visit_T.Visit_ID} = ") + QString::number(visitId);
    return formula;
}

QString positionCaption(int position, int count) {
    return QString::number(position) + QStringLiteral(" of ") + QString::number(count);
}

QString shownDate(const QVariant& stored) {
    const std::optional<QDate> date = datetext::toDate(stored);
    return date ? datetext::shortDate(*date) : QString();
}

EditMerge mergeEdit(const QStringList& baseline, const QStringList& typed, const QStringList& stored) {
    EditMerge merge;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        // value() gives an empty string past the end, so a shorter baseline or stored list reads
        // as empty fields. The typed list sets the length.
        const QString& before = baseline.value(i);
        const QString& now = stored.value(i);
        const bool userChanged = typed[i] != before;
        // With baseline "12", typed "14" and stored "15" this is a conflict. With stored "14" both
        // sides agree, and with stored "12" only the user changed it.
        const bool conflict = userChanged && now != before && now != typed[i];
        merge.texts.append(userChanged ? typed[i] : now);
        // In the conflict above the baseline stays "12". Moving it to "15" would make the next
        // merge take the stored value as unchanged and report no conflict.
        merge.baseline.append(conflict ? before : now);
        if (conflict)
            merge.conflicts.append(int(i));
    }
    return merge;
}

// Both texts go into one arg() call, which fills the places in a single pass. In chained calls, a
// "%2" inside a typed value could be taken for a place to fill.
QString overtakenEditQuestion(const QString& record, const QStringList& lines) {
    return QStringLiteral("While you were editing this %1, another PC or a HotSync stored other values in "
                          "fields you changed:\r\n\r\n%2\r\n\r\nSave your values over the stored ones?  "
                          "Cancel keeps the %1 open so that you can look again.")
        .arg(record, lines.join(QStringLiteral("\r\n")));
}

QString overtakenFieldLine(const QString& caption, const QString& stored, const QString& typed) {
    return QStringLiteral("%1: stored \"%2\", yours \"%3\"").arg(caption, stored, typed);
}

} // namespace brevoro::details
