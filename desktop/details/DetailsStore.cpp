/*
 * Writes patients and visits through named commands and checks whether an account is in use.
 * Values are bound by position: an insert and its update share one value list, and the update adds
 * the row's id at the end. Inserts return the new id, while updates report whether a row was
 * written.
 */
#include "desktop/details/DetailsStore.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/deBrevoroPC.h"

namespace brevoro::detailsstore {

namespace {
QVariant optionalDate(const std::optional<QDate>& date) {
    return date ? QVariant(*date) : QVariant();
}
// An empty file path is stored as null; the other texts are passed on as they are.
QVariant optionalText(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The order must match the parameters of both patient commands. There are 12 values here, so
// updatePatient() passes the id as the 13th.
QVariantList patientValues(const PatientFields& f, const QDateTime& now) {
    return {f.account,     f.lastName,  f.firstName,     f.gender,
            f.phone,       f.allergies, f.physicianName, f.chargingPhysicianName,
            f.physicianId, now,         f.inactive,      optionalDate(f.dob)};
}

// The order is shared by both visit commands: 14 values, with the visit id as the 15th in
// updateVisit().
QVariantList visitValues(const VisitFields& f, const QDateTime& now) {
    return {optionalDate(f.admission),
            optionalDate(f.discharge),
            f.patientId,
            f.location,
            f.room,
            f.notes,
            f.medication,
            f.visitType,
            f.referring,
            f.assisting,
            f.complaint,
            now,
            f.inactive,
            optionalText(f.filePath)};
}

// Runs a query into its shared result set, hands it to read, and closes it again, also on a failure.
template <typename Read>
auto readOnce(deBrevoroPC& de, const QString& command, const QVariantList& params, Read&& read) {
    // The set is shared by name, so an earlier use may have left it open.
    if (de.isOpen(command))
        de.close(command);
    ResultSet& set = de.run(command, params);
    // The destructor runs after read has built its result, and also when read throws. The result
    // must not point into the set, which is closed by then.
    struct Closer {
        ResultSet& set;
        ~Closer() {
            if (set.isOpen())
                set.close();
        }
    } closer{set};
    return read(set);
}
} // namespace

qint64 insertPatient(deBrevoroPC& de, const PatientFields& fields, const QDateTime& now) {
    de.execute(cmd::InsertPatient, patientValues(fields, now));
    // Must directly follow the insert, as another insert on this connection would change the id.
    return de.BrevoroConnPC().lastInsertId();
}

bool updatePatient(deBrevoroPC& de, qint64 patientId, const PatientFields& fields, const QDateTime& now) {
    QVariantList values = patientValues(fields, now);
    values.append(patientId);
    return de.execute(cmd::UpdatePatient, values) != 0;
}

std::optional<qint64> insertVisit(deBrevoroPC& de, const VisitFields& fields, const QDateTime& now) {
    std::optional<qint64> added;
    de.BrevoroConnPC().runTransaction([&] {
        // Drops the id of an earlier run, should the transaction body run again.
        added.reset();
        // The claim and the insert share one transaction. When the claim touches no row, no visit
        // is inserted and the result is nullopt.
        if (de.execute(cmd::ClaimPatient, {fields.patientId}) == 0)
            return;
        de.execute(cmd::InsertVisit, visitValues(fields, now));
        added = de.BrevoroConnPC().lastInsertId();
    });
    return added;
}

bool updateVisit(deBrevoroPC& de, qint64 visitId, const VisitFields& fields, const QDateTime& now) {
    QVariantList values = visitValues(fields, now);
    values.append(visitId);
    return de.execute(cmd::UpdateVisit, values) != 0;
}

bool accountTaken(deBrevoroPC& de, const QString& account, qint64 exceptPatientId) {
    return readOnce(de, cmd::RetrievePatientIDs, {account}, [&](ResultSet& set) {
        // Goes past rows that do not count, such as the excepted patient's own. For account "ab1",
        // a row holding "AB1" is passed over as well.
        for (int r = 0; r < set.recordCount(); ++r) {
            // The engine compares without regard to case; an account differing in case is another one.
            if (set.value(r, col::Patient_ID).toLongLong() != exceptPatientId &&
                set.value(r, col::Patient_Account_NV).toString() == account)
                return true;
        }
        return false;
    });
}

} // namespace brevoro::detailsstore
