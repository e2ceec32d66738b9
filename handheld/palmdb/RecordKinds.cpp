/*
 * Lets callers read and edit handheld records as pairs of name and text without knowing the record
 * class. makeKinds describes a record type by its parser, its builder and a table of fields, and
 * the Kind template puts the RecordKind interface on top. An edit runs from bytes through the
 * parser into a record, through the field setters, and through the builder back to bytes. The
 * kinds are made on first use and kept until the program ends, so callers may hold the pointers
 * they look up but must not delete them.
 */
#include "handheld/palmdb/RecordKinds.h"

#include "handheld/BrevoroPrefs.h"
#include "handheld/EMICD9.h"
#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"
#include "handheld/clsCPTFavorites.h"
#include "handheld/palmdb/FieldText.h"
#include "platform/palm/PalmError.h"

#include <functional>
#include <memory>
#include <vector>

namespace brevoro::palm {

namespace {

using namespace brevoro::conduit;
namespace ft = fieldtext;

constexpr qint64 MinLong = -2147483648LL;
constexpr qint64 MaxLong = 2147483647LL;

// One named field of the record class R, with its conversion to and from text. Function objects
// let members of different types share one list, and let a field such as Checked work through
// methods instead of a member.
template <typename R> struct Field {
    QString name;
    std::function<QString(const R&)> get;
    std::function<void(R&, const QString&)> set;
};

// The text is stored as given, with no check of its length; limits on the size of a record are
// left to the builder.
template <typename R> Field<R> text(const char* name, QString R::*member) {
    return {QString::fromLatin1(name), [member](const R& r) { return r.*member; },
            [member](R& r, const QString& v) { r.*member = v; }};
}

// The limits must fit T, because the parsed number is cast to T without another check.
template <typename R, typename T> Field<R> number(const char* name, T R::*member, qint64 min, qint64 max) {
    // The setter takes its own copy of the name, because it runs long after this function has
    // returned.
    const QString field = QString::fromLatin1(name);
    // Widening to qint64 selects the same overload of QString::number whatever T is.
    return {field, [member](const R& r) { return QString::number(qint64(r.*member)); },
            [member, field, min, max](R& r, const QString& v) {
                r.*member = T(ft::toNumber(field, v, min, max));
            }};
}

template <typename R> Field<R> boolean(const char* name, bool R::*member) {
    const QString field = QString::fromLatin1(name);
    return {field, [member](const R& r) { return ft::fromBoolean(r.*member); },
            [member, field](R& r, const QString& v) { r.*member = ft::toBoolean(field, v); }};
}

// A date word that forms no calendar date reads as empty text, and setting empty text clears the
// field.
template <typename R> Field<R> date(const char* name, PalmOSDateType R::*member) {
    const QString field = QString::fromLatin1(name);
    return {field, [member](const R& r) { return ft::fromDate(r.*member); },
            [member, field](R& r, const QString& v) { ft::setDate(r.*member, field, v); }};
}

QString problemText(const RecordError& e) {
    return QStringLiteral("%1.%2: %3 (number %4)").arg(e.module, e.procedure, e.description).arg(e.number);
}

// Adapts one record class to RecordKind. The parser and builder are passed in because their names
// differ from class to class, as with ParseVisit and ParseCharge.
template <typename R> class Kind : public RecordKind {
public:
    using Parser = std::function<Parsed<R>(const QByteArray&)>;
    using Builder = std::function<BuiltRecord(const R&)>;

    Kind(QString name, QString database, Parser parse, Builder build, QList<Field<R>> fields)
        : m_name(std::move(name)), m_database(std::move(database)), m_parse(std::move(parse)),
          m_build(std::move(build)), m_fields(std::move(fields)) {}

    QString name() const override { return m_name; }
    QString databaseName() const override { return m_database; }
    QStringList fieldNames() const override {
        QStringList names;
        for (const Field<R>& f : m_fields)
            names << f.name;
        return names;
    }

    QByteArray apply(const QByteArray& existing, const FieldValues& values) const override {
        // Stays at its defaults when there are no existing bytes, which is how addRecord asks for
        // a new record.
        R record;
        if (!existing.isEmpty()) {
            Parsed<R> parsed = m_parse(existing);
            // A partly read record is refused, because building it again would replace the fields
            // that could not be read with defaults. A parser that leaves complete false must also
            // add an error, since last() needs a list that is not empty.
            if (!parsed.complete)
                throw PalmError(errors::DamagedDatabase, QStringLiteral("The record to change is damaged: %1")
                                                             .arg(problemText(parsed.errors.last())));
            record = std::move(parsed.record);
        }
        // Fields that are not named keep the value they were parsed with, and a field named twice
        // ends up with the later value.
        for (const FieldValue& value : values)
            field(value.first).set(record, value.second);
        const BuiltRecord built = m_build(record);
        // Limits that concern the record as a whole, such as its length, show up here; throwing
        // keeps an unusable result from reaching the file.
        if (!built.ok())
            throw PalmError(errors::InvalidArgument, problemText(*built.error));
        return built.bytes;
    }

    // Unlike apply, this accepts a damaged record: the errors go to problems, and the fields are
    // listed with whatever the parser left in them.
    FieldValues describe(const QByteArray& bytes, QStringList& problems) const override {
        const Parsed<R> parsed = m_parse(bytes);
        for (const RecordError& e : parsed.errors)
            problems << problemText(e);
        FieldValues out;
        for (const Field<R>& f : m_fields)
            out.append({f.name, f.get(parsed.record)});
        return out;
    }

private:
    // The first match wins regardless of case, so two fields of a kind must not differ in case
    // alone. The reference points into m_fields and lives as long as the kind.
    const Field<R>& field(const QString& name) const {
        for (const Field<R>& f : m_fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        throw PalmError(errors::InvalidArgument,
                        QStringLiteral("A %1 record has no field \"%2\" (fields: %3).")
                            .arg(m_name, name, fieldNames().join(QStringLiteral(", "))));
    }

    QString m_name;
    QString m_database;
    Parser m_parse;
    Builder m_build;
    QList<Field<R>> m_fields;
};

// Names and database names must each be unique apart from case, because the lookups return the
// first match. The order here is also the order recordKindNames reports.
std::vector<std::unique_ptr<RecordKind>> makeKinds() {
    std::vector<std::unique_ptr<RecordKind>> kinds;
    // The parser is a static method and can be passed directly; the builder is called on a record
    // and needs a lambda around it. The field table sets the order in describe, while the byte
    // layout is up to the parser and builder.
    kinds.push_back(std::make_unique<Kind<PtPatient>>(
        QStringLiteral("patient"), QStringLiteral("Patients"), &PtPatient::ParsePatient,
        [](const PtPatient& r) { return r.CreatePatientDBRecord(); },
        QList<Field<PtPatient>>{
            number("PatientID", &PtPatient::PatientID, MinLong, MaxLong),
            text("PatientAccount", &PtPatient::PatientAccount),
            text("LastName", &PtPatient::LastName),
            text("FirstName", &PtPatient::FirstName),
            date("DOB", &PtPatient::DOB),
            text("Gender", &PtPatient::Gender),
            text("PMSH", &PtPatient::PMSH),
            text("Phone", &PtPatient::Phone),
            text("Allergies", &PtPatient::Allergies),
            text("PCPName", &PtPatient::PCPName),
            number("PCPID", &PtPatient::PCPID, MinLong, MaxLong),
            number("TAG", &PtPatient::TAG, 0, 255),
            {QStringLiteral("Checked"),
             [](const PtPatient& r) { return ft::fromBoolean(r.IsPatientChecked()); },
             [](PtPatient& r, const QString& v) {
                 // This entry bypasses the helper templates, so it has to supply the name for the
                 // error message itself.
                 r.SetIsChecked(ft::toBoolean(QStringLiteral("Checked"), v));
             }},
            number("VisitUniqueID", &PtPatient::VisitUniqueID, MinLong, MaxLong),
        }));
    // VisitNumCharges is limited to 0 to 255 by its entry here, so 256 is refused while the text
    // is read, before the builder runs.
    kinds.push_back(std::make_unique<Kind<PtVisit>>(
        QStringLiteral("visit"), QStringLiteral("Visits"), &PtVisit::ParseVisit,
        [](const PtVisit& r) { return r.CreateVisitDBRecord(); },
        QList<Field<PtVisit>>{
            number("VisitID", &PtVisit::VisitID, MinLong, MaxLong),
            number("PatientID", &PtVisit::PatientID, MinLong, MaxLong),
            boolean("IsHistory", &PtVisit::IsHistory),
            text("HospitalAccountID", &PtVisit::HospitalAccountID),
            text("ReferringMD", &PtVisit::ReferringMD),
            text("Location", &PtVisit::Location),
            text("Room", &PtVisit::Room),
            text("Notes", &PtVisit::Notes),
            date("DOA", &PtVisit::DOA),
            date("Discharge", &PtVisit::Discharge),
            text("Medication", &PtVisit::Medication),
            text("VisitType", &PtVisit::VisitType),
            text("Complaint", &PtVisit::Complaint),
            boolean("isPatientDeleted", &PtVisit::isPatientDeleted),
            number("VisitNumCharges", &PtVisit::VisitNumCharges, 0, 255),
        }));
    // Field names follow the members' spelling: the description is assigned as IDC9Desc, and
    // ICD9Desc is refused as unknown.
    kinds.push_back(std::make_unique<Kind<PtCharge>>(
        QStringLiteral("charge"), QStringLiteral("Charge"), &PtCharge::ParseCharge,
        [](const PtCharge& r) { return r.CreateChargeDBRecord(); },
        QList<Field<PtCharge>>{
            number("ChargeID", &PtCharge::ChargeID, MinLong, MaxLong),
            number("VisitID", &PtCharge::VisitID, MinLong, MaxLong),
            text("CPT", &PtCharge::CPT),
            text("CPTDesc", &PtCharge::CPTDesc),
            text("Modifier", &PtCharge::Modifier),
            text("ModDesc", &PtCharge::ModDesc),
            text("ICD9", &PtCharge::ICD9),
            text("IDC9Desc", &PtCharge::IDC9Desc),
            date("ProcedureDate", &PtCharge::ProcedureDate),
            text("Responsibility", &PtCharge::Responsibility),
            text("Attending", &PtCharge::Attending),
        }));
    // These are records of the Preference database, separate from the preference block that the
    // prefblock functions handle.
    kinds.push_back(std::make_unique<Kind<BrevoroPrefs>>(
        QStringLiteral("preference"), QStringLiteral("Preference"), &BrevoroPrefs::ParsePref,
        [](const BrevoroPrefs& r) { return r.CreatePrefDBRecord(); },
        QList<Field<BrevoroPrefs>>{
            text("FieldName", &BrevoroPrefs::FieldName),
            text("FieldValue", &BrevoroPrefs::FieldValue),
        }));
    kinds.push_back(std::make_unique<Kind<EMICD9>>(
        QStringLiteral("icd9fav"), QStringLiteral("EMIcd9_Zvek"), &EMICD9::ParseEMICD,
        [](const EMICD9& r) { return r.CreateEMICDDBRecord(); },
        QList<Field<EMICD9>>{
            number("MRU", &EMICD9::MRU, MinLong, MaxLong),
            text("EM_ICD9", &EMICD9::EM_ICD9),
            text("EM_ICD9_Desc", &EMICD9::EM_ICD9_Desc),
        }));
    kinds.push_back(std::make_unique<Kind<clsCPTFavorites>>(
        QStringLiteral("cptfav"), QStringLiteral("FavCPT_Codes_Zvek"), &clsCPTFavorites::ParseCPTFav,
        [](const clsCPTFavorites& r) { return r.CreateCPTFavDBRecord(); },
        QList<Field<clsCPTFavorites>>{
            text("CPT_Num", &clsCPTFavorites::CPT_Num),
            text("CPT_Desc", &clsCPTFavorites::CPT_Desc),
        }));
    return kinds;
}

const std::vector<std::unique_ptr<RecordKind>>& kinds() {
    // A local static is initialized once, on the first call, even when several threads arrive
    // together, and does not depend on the order in which other files set up their globals.
    static const std::vector<std::unique_ptr<RecordKind>> all = makeKinds();
    return all;
}

} // namespace

// An unknown name gives null instead of an exception, so the caller has to test the result.
const RecordKind* recordKind(const QString& name) {
    for (const auto& kind : kinds())
        if (kind->name().compare(name, Qt::CaseInsensitive) == 0)
            return kind.get();
    return nullptr;
}

// The match is on a kind's own database name. Records added to a database of another name through
// addRecord are therefore dumped as plain bytes.
const RecordKind* recordKindForDatabase(const QString& databaseName) {
    for (const auto& kind : kinds())
        if (kind->databaseName().compare(databaseName, Qt::CaseInsensitive) == 0)
            return kind.get();
    return nullptr;
}

QStringList recordKindNames() {
    QStringList names;
    for (const auto& kind : kinds())
        names << kind->name();
    return names;
}

// This splits the text and nothing more; whether a field exists and its value fits is decided
// later, when the assignments are applied.
FieldValues parseFieldValues(const QStringList& arguments) {
    FieldValues values;
    for (const QString& argument : arguments) {
        const qsizetype eq = argument.indexOf(QLatin1Char('='));
        // The first equals sign divides the text, so "Notes=a=b" gives the value "a=b" and "Room="
        // gives an empty value. "=5" has its sign at 0 and text without one gives -1; both lack a
        // name and are refused.
        if (eq <= 0)
            throw PalmError(errors::InvalidArgument,
                            QStringLiteral("\"%1\" is not a field assignment (Name=value).").arg(argument));
        values.append({argument.left(eq), argument.mid(eq + 1)});
    }
    return values;
}

} // namespace brevoro::palm
