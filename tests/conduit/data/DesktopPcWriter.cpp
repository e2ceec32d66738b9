// Another PC of the concurrency test: a desktop program writing through its own saves, on the database a
// URI names. Arguments: URI, a tag that names its rows, and how many patients to write. For each patient
// the details window's save of a patient and of a visit, the charge window's save of two charges, and a
// visit entered by mistake and deleted from the main window. It does not try anything again itself:
// whatever the database refuses ends the run with exit status 1 and the error on standard error.
#include "common/Error.h"
#include "desktop/charges/ChargeWrites.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/details/DetailsStore.h"
#include "desktop/patient_list/RecordCommands.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

using namespace brevoro;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s URI TAG COUNT\n", argv[0]);
        return 2;
    }
    const QString uri = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    deBrevoroPC& de = deBrevoroPC::instance();
    try {
        de.BrevoroConnPC().open(uri);
        const QDateTime now(QDate(2026, 1, 5), QTime(10, 0));
        for (int i = 0; i < count; ++i) {
            PatientFields patient;
            patient.account = QStringLiteral("%1-%2").arg(tag).arg(i);
            patient.lastName = tag;
            patient.firstName = QString::number(i);
            patient.gender = QStringLiteral("F");
            const qint64 patientId = detailsstore::insertPatient(de, patient, now);

            VisitFields visit;
            visit.patientId = patientId;
            visit.admission = QDate(2026, 1, 5);
            visit.room = tag;
            const qint64 visitId = detailsstore::insertVisit(de, visit, now).value();
            for (int k = 0; k < 2; ++k) {
                charges::ChargeValues charge;
                charge.procedureDate = QDate(2026, 1, 5 + k);
                charge.chargingPhysician = tag;
                charge.cptId = 2;
                charge.icdIds[0] = 2;
                charges::insertCharge(de, visitId, charge, now);
            }

            VisitFields mistaken = visit;
            mistaken.room = tag + QStringLiteral("-mistaken");
            const qint64 mistakenId = detailsstore::insertVisit(de, mistaken, now).value();
            charges::ChargeValues charge;
            charge.procedureDate = QDate(2026, 1, 5);
            charge.chargingPhysician = tag + QStringLiteral("-mistaken");
            charge.cptId = 2;
            charges::insertCharge(de, mistakenId, charge, now);
            recordcommands::deleteVisit(de, mistakenId);
        }
    } catch (const BrevoroError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(tag), e.what());
        return 1;
    }
    std::printf("%s wrote %d patients\n", qPrintable(tag), count);
    return 0;
}
