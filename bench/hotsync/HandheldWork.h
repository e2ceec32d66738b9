#pragma once

// What the benchmark's handheld holds, as values: the staging writes these records to the handheld, and
// each floor writes the same rows straight into the database. Every patient has four visits, every visit
// five charges, each charge a procedure of its own; every patient is checked.

#include <QByteArray>
#include <QDate>
#include <QStringList>

namespace brevoro::bench {

struct HandheldWork {
    static constexpr int VisitsPerPatient = 4;
    static constexpr int ChargesPerVisit = 5;

    int patients = 0;
    QStringList cpt; // the code numbers the charges take, in turn
    QStringList icd;
    QStringList favourites; // the desktop's favourite codes flagged to go to the handheld

    int visits() const { return patients * VisitsPerPatient; }
    int charges() const { return visits() * ChargesPerVisit; }

    // p counts from 1; v is a visit of its patient (0-3), c a charge of its visit (0-4).
    static QByteArray account(int p) { return "NEW-" + QByteArray::number(p); }
    static QByteArray lastName(int p) { return "New" + QByteArray::number(p); }
    static QDate admission(int v) { return QDate(2005, 1 + v, 1); }
    static QDate procedureDay(int v, int c) { return QDate(2005, 1 + v, 1 + c); }
    QByteArray cptOf(int c) const { return cpt[c % cpt.size()].toUtf8(); }
    QByteArray icdOf(int p, int c) const { return icd[(p + c) % icd.size()].toUtf8(); }

    // The keys the HotSync's origin table holds for each record: what the record held when it was
    // first merged, with its parent's row, case folded.
    static QByteArray patientKey(int p) { return account(p).toLower(); }
    static QByteArray visitKey(qint64 patientRow, int v) {
        return QByteArray::number(patientRow) + '\n' + QByteArray::number(admission(v).toJulianDay());
    }
    QByteArray chargeKey(qint64 visitRow, int p, int v, int c) const {
        return (QByteArray::number(visitRow) + '\n' + cptOf(c) + "\n\n" + icdOf(p, c) + '\n' +
                QByteArray::number(procedureDay(v, c).toJulianDay()))
            .toLower();
    }
    static QByteArray iso(const QDate& day) { return day.toString(Qt::ISODate).toUtf8(); }
};

} // namespace brevoro::bench
