// Several PCs on one database: what another PC writes while the main window is open shows in the list at
// the window's next refresh, the one a HotSync's notice brings to every PC. The other PC is this test
// executable started again with `--other-pc LOCATION`: a process of its own with its own connection, as
// another PC's program is.
#include "common/Database.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/frmSyncNotice.h"
#include "desktop/patient_list/frmMain.h"
#include "grid_columns_support.h"
#include "list_fixture_support.h"
#include "main_window_support.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace brevoro;
using namespace brevoro::testing;

namespace {

// The other PC's work: a new patient with a visit, and patient 4 renamed, in one transaction. Prints the
// keys of the new patient and visit.
bool runAsOtherPc(int argc, char** argv, int& code) {
    if (argc != 3 || std::strcmp(argv[1], "--other-pc") != 0)
        return false;
    QCoreApplication app(argc, argv);
    try {
        DbConnection other(QStringLiteral("other_pc"));
        other.open(QString::fromLocal8Bit(argv[2]));
        qint64 patient = 0;
        qint64 visit = 0;
        {
            DbConnection::Transaction transaction(other);
            other.exec(QStringLiteral("INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, "
                                      "Gender_CH, Inactive_BT, Add_To_Palm_BT, Patient_Type_ID) "
                                      "VALUES ('A6', 'Okafor', 'Ada', 'F', 0, 0, 0)"));
            patient = other.lastInsertId();
            other.exec(QStringLiteral("INSERT INTO Visit_T (Patient_ID, Location_NV, Inactive_BT, Add_To_Palm_BT) "
                                      "VALUES (?, 'Ward 7', 0, 0)"),
                       {patient});
            visit = other.lastInsertId();
            other.exec(QStringLiteral("UPDATE Patient_T SET Last_Name_NV = 'Dunn-Reyes' WHERE Patient_ID = 4"));
            transaction.commit();
        }
        other.close();
        std::printf("%lld %lld\n", static_cast<long long>(patient), static_cast<long long>(visit));
        code = 0;
    } catch (const BrevoroError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        code = 2;
    }
    return true;
}

} // namespace

class OtherPcRefresh : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;

    frmMain& window() { return FormSlot<frmMain>::get(); }
    PatientVisitGrid& grid() { return window().grid(); }
    const PatientVisitGridModel& model() { return grid().gridModel(); }
    // What a patient's or a visit's row shows in a column of its band.
    QString shown(const QModelIndex& row, int band, const QString& key) {
        return model().index(row.row(), test::shownSlotOf(model(), band, key)).data().toString();
    }
    QStringList storedPatientsAndVisits() {
        return m_db->execScalarColumn(QStringLiteral(
                   "SELECT 'P' || Patient_ID || ':' || Last_Name_NV || ',' || Add_To_Palm_BT || ',' || "
                   "Inactive_BT FROM Patient_T ORDER BY Patient_ID")) +
               m_db->execScalarColumn(QStringLiteral(
                   "SELECT 'V' || Visit_ID || ':' || Patient_ID || ',' || Location_NV || ',' || Add_To_Palm_BT "
                   "FROM Visit_T ORDER BY Visit_ID"));
    }

    // Runs the other PC's work to its end; the keys of its new patient and visit.
    std::pair<qint64, qint64> otherPcWrites() {
        QProcess otherPc;
        otherPc.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-pc"), m_db->path()});
        if (!otherPc.waitForFinished(30000) || otherPc.exitCode() != 0) {
            qWarning("the other PC failed: %s", otherPc.readAllStandardError().constData());
            return {0, 0};
        }
        const QStringList keys = QString::fromLocal8Bit(otherPc.readAllStandardOutput()).split(u' ');
        return {keys.value(0).toLongLong(), keys.value(1).trimmed().toLongLong()};
    }
    // The main window over the list fixture, shown, with a click on a patient's row.
    void openTheListOnPatient(qint64 patientId) {
        m_db = test::makeListFixture();
        test::openMainWindowData(*m_db);
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
        window().ShowForm(4);
        showForInput(window());
        clickRow(grid(), model().patientIndex(patientId).row(),
                 test::shownSlotOf(model(), 0, QStringLiteral("Last_Name_NV")));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        frmMain::programEnd() = [] {};
        frmMain::screenWidthSource() = [](const QWidget&) { return 1280; };
    }

    void cleanup() {
        test::closeMainWindowData();
        m_prompts.reset();
        m_db.reset();
    }

    void anotherPcsPatientVisitAndRenameShowAtTheNextRefresh() {
        // The user is on the third patient when the other PC writes.
        openTheListOnPatient(3);
        if (QTest::currentTestFailed())
            return;

        const auto [patient, visit] = otherPcWrites();
        QVERIFY(patient > 4 && visit > 0);
        // Until the refresh the list shows what it read.
        QVERIFY(!model().patientIndex(patient).isValid());
        QCOMPARE(shown(model().patientIndex(4), 0, QStringLiteral("Last_Name_NV")), QStringLiteral("Dunn"));
        const QStringList stored = storedPatientsAndVisits();

        // The notice a HotSync brings reads every open window again, then closes itself.
        FormSlot<frmSyncNotice>::get().ShowForm(&window());
        QVERIFY(!FormSlot<frmSyncNotice>::isLoaded() || !FormSlot<frmSyncNotice>::get().isVisible());

        QVERIFY(model().patientIndex(patient).isValid());
        QCOMPARE(shown(model().patientIndex(patient), 0, QStringLiteral("Last_Name_NV")), QStringLiteral("Okafor"));
        QCOMPARE(shown(model().patientIndex(4), 0, QStringLiteral("Last_Name_NV")), QStringLiteral("Dunn-Reyes"));
        QCOMPARE(shown(model().patientIndex(1), 0, QStringLiteral("Last_Name_NV")), QStringLiteral("Able"));
        // The list is not moved back to the patient the user chose.
        QVERIFY(model().patientIdAt(grid().activeRow()) != 3);
        // The new patient's visit shows under it when the user, back in the window, opens it.
        showForInput(window());
        clickRow(grid(), model().patientIndex(patient).row(),
                 test::shownSlotOf(model(), 0, QStringLiteral("First_Name_NV")));
        if (QTest::currentTestFailed())
            return;
        pressKey(window(), Qt::Key_Right);
        QVERIFY(model().visitIndex(visit).isValid());
        QCOMPARE(shown(model().visitIndex(visit), 1, QStringLiteral("Location_NV")), QStringLiteral("Ward 7"));
        // Reading again wrote nothing: every row as the other PC left it.
        QCOMPARE(storedPatientsAndVisits(), stored);
        QVERIFY(stored.contains(QStringLiteral("P%1:Okafor,0,0").arg(patient)));
        QVERIFY(stored.contains(QStringLiteral("P4:Dunn-Reyes,0,0")));
        QVERIFY(stored.contains(QStringLiteral("P3:Cole,0,0")));
    }
};

int main(int argc, char** argv) {
    if (int code; runAsOtherPc(argc, argv, code))
        return code;
    QApplication app(argc, argv);
    OtherPcRefresh test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_other_pc_refresh.moc"
