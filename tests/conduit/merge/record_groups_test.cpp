// Records merged together and one of them failing: the failing record alone stays on the handheld, the
// records merged before and after it reach the database once, and its failure is logged once, wherever
// it lies among the records of one commit.
#include "ScenarioHarness_support.h"

#include <QDate>

#include <gtest/gtest.h>

#include <ostream>

namespace brevoro::test::merge {
namespace {

using palm::recattr::Dirty;

constexpr int Visits = 5;

QDate admitted(int visit) {
    return QDate(2005, 3, 10 + visit);
}

QString join(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

struct FailingVisit {
    const char* name;
    int index; // in the handheld's visit database; the merge reads the last record first
};

void PrintTo(const FailingVisit& visit, std::ostream* out) {
    *out << visit.name;
}

const FailingVisit FailingVisits[] = {
    {"MergedFirst", Visits - 1},
    {"MergedInTheMiddle", 2},
    {"MergedLast", 0},
};

class RecordGroup : public ::testing::TestWithParam<FailingVisit> {};

TEST_P(RecordGroup, OnlyTheFailingRecordStaysAndTheOthersArriveOnce) {
    const int failing = GetParam().index;
    ScenarioHarness h;
    const qint64 desk = insertPatient(h.db(), QStringLiteral("D-1"), QStringLiteral("Desk"), QStringLiteral("Dan"));
    insertVisit(h.db(), desk, QStringLiteral("2005-02-01"));
    const QStringList deskBefore = h.rows(
        QStringLiteral("SELECT p.Last_Name_NV, p.First_Name_NV, p.Last_Update_Date_DT, p.Add_To_Palm_BT, v.DOA_SD, "
                       "v.Room_NV, v.Last_Update_Date_DT FROM Patient_T p JOIN Visit_T v USING (Patient_ID) "
                       "WHERE p.Patient_ID = %1")
            .arg(desk));

    h.addPatient(ScenarioHarness::patient(-1, QStringLiteral("N-1"), QStringLiteral("New"), QStringLiteral("Ned")));
    for (int v = 0; v < Visits; ++v) {
        conduit::PtVisit visit = ScenarioHarness::visit(-1 - v, -1, admitted(v));
        if (v == failing)
            visit.Room = QString(51, QLatin1Char('R'));
        h.addVisit(visit);
        h.addCharge(ScenarioHarness::charge(-1 - v, -1 - v, QStringLiteral("99218"), QStringLiteral("008.45"),
                                            admitted(v)));
    }

    // Each admission date with its visits and charges of the new patient, in date order.
    const auto arrived = [&h] {
        return h.rows(QStringLiteral(
            "SELECT v.DOA_SD, v.Room_NV, (SELECT COUNT(*) FROM Charge_T c WHERE c.Visit_ID = v.Visit_ID) FROM "
            "Visit_T v JOIN Patient_T p USING (Patient_ID) WHERE p.Patient_Account_NV = 'N-1' ORDER BY v.DOA_SD"));
    };
    QStringList expected;
    for (int v = 0; v < Visits; ++v)
        if (v != failing)
            expected << admitted(v).toString(Qt::ISODate) + QStringLiteral("|12|1");

    h.runHotSync();
    const QString log = join(h.logTexts());
    EXPECT_EQ(arrived(), expected) << log.toStdString();
    EXPECT_EQ(h.rows(QStringLiteral("SELECT COUNT(*) FROM Patient_T WHERE Patient_Account_NV = 'N-1'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(h.logTexts().filter(QStringLiteral("Sync Error")).size(), 1) << log.toStdString();
    EXPECT_TRUE(h.logContains(QStringLiteral("2 records were kept on the PalmOS device"))) << log.toStdString();
    // The failing visit and its charge stay on the handheld, dirty; the visit as typed but for its new
    // patient's identifier.
    QStringList kept;
    for (const QString& database : {QStringLiteral("Visits"), QStringLiteral("Charge")})
        for (const palm::PalmRecord& r : h.records(database))
            if (r.attributes & Dirty)
                kept << database;
    EXPECT_EQ(kept, (QStringList{QStringLiteral("Visits"), QStringLiteral("Charge")})) << log.toStdString();
    EXPECT_EQ(h.visits().size(), 1) << log.toStdString();
    if (h.visits().size() == 1) {
        EXPECT_EQ(h.visits()[0].record.DOA.validDate().value_or(QDate()), admitted(failing));
        EXPECT_EQ(h.visits()[0].record.Room, QString(51, QLatin1Char('R')));
    }
    EXPECT_EQ(h.rows(QStringLiteral("SELECT p.Last_Name_NV, p.First_Name_NV, p.Last_Update_Date_DT, "
                                    "p.Add_To_Palm_BT, v.DOA_SD, v.Room_NV, v.Last_Update_Date_DT FROM Patient_T p "
                                    "JOIN Visit_T v USING (Patient_ID) WHERE p.Patient_ID = %1")
                          .arg(desk)),
              deskBefore);

    // Corrected on the handheld, the visit and its charge arrive; nothing arrives twice.
    retypeFirstVisitRoom(h, QStringLiteral("12"));
    h.runHotSync();
    EXPECT_TRUE(h.summaryLine().startsWith(QStringLiteral("OK"))) << join(h.logTexts()).toStdString();
    expected.clear();
    for (int v = 0; v < Visits; ++v)
        expected << admitted(v).toString(Qt::ISODate) + QStringLiteral("|12|1");
    EXPECT_EQ(arrived(), expected) << join(h.logTexts()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(WhereTheFailingRecordLies, RecordGroup, ::testing::ValuesIn(FailingVisits),
                         [](const ::testing::TestParamInfo<FailingVisit>& info) { return info.param.name; });

} // namespace
} // namespace brevoro::test::merge
