#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The details window's rules that need no widget: the texts it shows, the patient validation, the date
// rule of a visit, the append rule of the pick lists, the gender words, the names the physician pick
// lists show and the selection formula of the charge report.
namespace brevoro::details {

// Message texts and titles.
inline const QString kPatientSaveTitle = QStringLiteral("Patient Save");
inline const QString kAccountRequired =
    QStringLiteral("Patient Account is required.  Enter account number to save.");
inline const QString kLastNameRequired = QStringLiteral("Last name is required.  Enter last name to save.");
inline const QString kFirstNameRequired =
    QStringLiteral("First name is required.  Enter first name to save.");
QString accountExistsText(const QString& account);

inline const QString kRecordInactiveTitle = QStringLiteral("Record Inactive");
inline const QString kPatientInactiveEdit =
    QStringLiteral("Patient is marked inactive.  Activate patient to edit record.");
inline const QString kPatientInactiveAddVisit =
    QStringLiteral("Patient is marked inactive.  Activate patient to add visits.");
inline const QString kPatientInactiveEditVisit =
    QStringLiteral("Patient is marked inactive.  Activate patient to edit visit.");
inline const QString kVisitInactiveEdit =
    QStringLiteral("Visit is marked inactive.  Activate visit to edit.");

inline const QString kDeletePatientQuestion =
    QStringLiteral("WARNING ANY CHARGES WILL BE LOST.  THIS OPERATION CAN NOT BE UNDONE.\r\n"
                   "Are you sure you want to delete this patient?");
inline const QString kDeleteVisitTitle = QStringLiteral("Delete Visit");
inline const QString kDeleteVisitQuestion = QStringLiteral(
    "Warning! Deleting this visit is not reversable. All charges related to this visit will also be "
    "deleted. Are you sure you would like to delete this visit and all related charges?");
inline const QString kCloseQuestion =
    QStringLiteral("Any changes will be lost.  Disregard changes and close?");

inline const QString kPickListTitle = QStringLiteral("Pick List");
inline const QString kEmptyListText =
    QStringLiteral("No entries are available in this list. Opening the list...");

inline const QString kAttachFileTitle = QStringLiteral("Attach File");
inline const QString kMissingAttachmentTitle = QStringLiteral("Attached File Does Not Exist");
QString missingAttachmentText(const QString& path);
inline const QString kNotAFileTitle = QStringLiteral("Attached File Cannot Be Opened");
QString notAFileText(const QString& path);

// Patient validation: the first failed check, in this order, gives its message; nullopt when the patient
// may be saved. accountTaken tells whether another patient already holds the account; it is asked only
// once the account is known not to be empty, and only when checkAccount is true.
std::optional<QString> validatePatient(const QString& account, const QString& lastName,
                                       const QString& firstName, bool checkAccount,
                                       const std::function<bool(const QString&)>& accountTaken);

// The date rule of a visit: a discharge date needs an admission date on or before it.
enum class DateRule { Accepted, NoAdmission, DischargeBeforeAdmission, AdmissionAfterDischarge };
struct DateRuleMessage {
    QString text;
    QString title;
};
// The day a date field that holds no date stands for; it counts as no date.
inline const QDate kZeroDate(1899, 12, 30);
// No date for nullopt, an invalid date and the zero date.
std::optional<QDate> realDate(const std::optional<QDate>& date);
// At the save and whenever the discharge date is checked (picker, leaving the field).
DateRule checkDischarge(const std::optional<QDate>& admission, const std::optional<QDate>& discharge);
// When the admission date is checked (picker, leaving the field): only an admission after the discharge.
DateRule checkAdmission(const std::optional<QDate>& admission, const std::optional<QDate>& discharge);
DateRuleMessage dateRuleMessage(DateRule rule);

// The pick lists' append rule: trailing blanks go, then each pick follows a ", " unless the text is
// empty or already ends in a comma.
QString appendPicks(const QString& text, const QStringList& picks);

// Gender: the word a stored code or a list code shows as ("F"/"0" Female, "M"/"1" Male, "U"/"2"
// Unspecified); any other text stays as it is.
QString genderWord(const QString& code);
// The code a save stores: the first character of the word ("F", "M", "U"); empty for an empty word.
QString genderCode(const QString& word);

// "Last, First" of a physician; a charging physician shows so only when both name parts hold a value,
// else its user name.
QString physicianDisplayName(const QVariant& lastName, const QVariant& firstName);
QString chargingPhysicianDisplayName(const QVariant& userName, const QVariant& lastName,
                                     const QVariant& firstName);

// The charge report's record selection: the patient, narrowed to the visit when there is one (> 0).
QString chargeReportFormula(qint64 patientId, qint64 visitId);
inline constexpr qint32 kChargeReportType = 5;

// An edit that a HotSync overtook. For each field of the record being edited (lists of the same length,
// in the same order): what its box showed when the edit began (baseline), what it shows now (typed) and
// what the database holds now (stored). A field the user left alone takes the stored value; a field the
// user changed keeps the typed value; a field both changed, to different values, is a conflict, which
// keeps the typed value and its old baseline, so that a later look at the stored values finds it again.
struct EditMerge {
    QStringList texts;    // what each box is to show
    QStringList baseline; // the baseline from now on
    QList<int> conflicts; // indexes of the fields both changed
};
EditMerge mergeEdit(const QStringList& baseline, const QStringList& typed, const QStringList& stored);

// The captions of the fields of a patient and of a visit, in the order the edit merge lists them; they
// are also the names a screen reader says for the boxes.
inline const QStringList kPatientFieldCaptions{
    QStringLiteral("Patient Acct"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
    QStringLiteral("Gender"),       QStringLiteral("DOB"),       QStringLiteral("Phone"),
    QStringLiteral("PCP"),          QStringLiteral("Charging Physician"), QStringLiteral("Allergies")};
inline const QStringList kVisitFieldCaptions{
    QStringLiteral("Location"),   QStringLiteral("Room Num"),            QStringLiteral("DOA"),
    QStringLiteral("Discharge Date"), QStringLiteral("Visit Type"),      QStringLiteral("Referring Physician"),
    QStringLiteral("Assistant"),  QStringLiteral("Medications"),         QStringLiteral("Chief Complaint"),
    QStringLiteral("Notes"),      QStringLiteral("Inactive")};
// How a visit's "Inactive" box reads in the edit merge.
inline const QString kInactiveText = QStringLiteral("Inactive");

inline const QString kVisitSaveTitle = QStringLiteral("Visit Save");
// The question before a save overwrites fields that another PC or a HotSync changed while the user edited
// them: one line per field, its caption with the stored and the typed value.
QString overtakenEditQuestion(const QString& record, const QStringList& lines);
QString overtakenFieldLine(const QString& caption, const QString& stored, const QString& typed);

// What a save says when the row it is for was deleted on another PC while the window had it open (a
// visit goes with its patient): nothing was written, and the window keeps what the user typed.
inline const QString kVisitDeletedElsewhere =
    QStringLiteral("This visit was deleted on another PC while you were editing it.  Nothing was written.");
inline const QString kPatientDeletedElsewhere =
    QStringLiteral("This patient was deleted on another PC while you were editing it.  Nothing was written.");
inline const QString kPatientDeletedWhileAddingVisit = QStringLiteral(
    "This patient was deleted on another PC while you were adding a visit to it.  Nothing was written.");

// A stored date as a date box and a display label show it: "MM/DD/YYYY", empty for no date.
QString shownDate(const QVariant& stored);

// "3 of 17": a navigator's caption for a position counted from 1.
QString positionCaption(int position, int count);

} // namespace brevoro::details
