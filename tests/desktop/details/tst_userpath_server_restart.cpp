// The database server restarted or down under an open main window and a details window in edit, as a
// practice's administrator or a network failure does it, on a server of the test's own. The user's edit
// is never lost: a restart goes unnoticed, and a save while the server is down is refused with a message
// that names the server, the typed values stay, and the same save stores them once the server answers.
// Each road ends with the rows it wrote checked and every other row unchanged.
#include "demo_session_support.h"
#include "view_patient_support.h"
#include "common/SqlDialect.h"
#include "desktop/details/DetailsModes.h"
#include "desktop/details/frmDetails.h"
#include "desktop/patient_list/frmMain.h"
#include "support/OwnTestServer.h"
#include "support/UserInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace brevoro;
using namespace brevoro::details;

namespace {
const QString kEditedPatient = QStringLiteral(
    "SELECT Patient_Account_NV, Last_Name_NV, First_Name_NV, Phone_NV FROM Patient_T WHERE Patient_ID = 2");
} // namespace

class UserPathServerRestart : public QObject {
    Q_OBJECT

    std::unique_ptr<test::OwnTestServer> m_server;
    std::unique_ptr<test::DemoSession> m_session;

    ScriptedPrompts& prompts() { return m_session->prompts(); }
    frmMain& main() { return FormSlot<frmMain>::get(); }
    QStringList rows(const QString& sql) { return m_session->db().rows(sql); }
    QString server() { return dialect::parseLocation(m_session->db().path())->display(); }
    // Every row but patient 2's, and every visit.
    QStringList untouched() {
        return rows(QStringLiteral("SELECT * FROM Patient_T WHERE Patient_ID <> 2 ORDER BY 1")) +
               rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1"));
    }

    template <typename W = QWidget> static W* in(QWidget& window, const char* name) {
        W* w = window.findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Edit PT, then a new last name and phone typed in.
    static void typeAnEdit(frmDetails& details) {
        testing::press(details, "cmdSavePatient");
        testing::typeInto(*in(details, "txtLast_Name_NV"), QStringLiteral("Moreno-Diaz"));
        testing::typeInto(*in(details, "txtPhone_NV"), QStringLiteral("(555) 201-0000"));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        if (!test::onTestServer())
            QSKIP("a database file has no server to restart");
        // Never the shared test server: other tests run on it meanwhile.
        m_server = std::make_unique<test::OwnTestServer>();
        qputenv("BREVORO_TEST_SERVER", m_server->uri().toLocal8Bit());
    }

    void cleanupTestCase() { m_server.reset(); }

    void init() {
        m_session = std::make_unique<test::DemoSession>();
        main().ShowForm(4);
        testing::showForInput(main());
    }

    void cleanup() { m_session.reset(); }

    // The server restarts while the main window waits, and again while a patient is being edited: the
    // patient opens, and Save PT stores the typed values.
    void aRestartUnderTheOpenWindowsGoesUnnoticed() {
        const QStringList before = untouched();
        m_server->restart();
        QString caption;
        test::viewPatient(main(), 2, [&](frmDetails& details) {
            typeAnEdit(details);
            m_server->restart();
            testing::press(details, "cmdSavePatient");
            caption = in<QPushButton>(details, "cmdSavePatient")->text();
            testing::press(details, "cmdClose");
        });
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(caption, kEditPatientCaption);
        QCOMPARE(rows(kEditedPatient), QStringList{QStringLiteral("A10002|Moreno-Diaz|Lucia|(555) 201-0000")});
        QCOMPARE(untouched(), before);
    }

    // The server is down when the user presses Save PT: the message names the server, the window stays in
    // edit with what was typed, and Save PT again, once the server is back, stores it.
    void aSaveWhileTheServerIsDownIsRefusedNamingItAndTheSameSaveStoresLater() {
        const QStringList before = untouched();
        QStringList keptAfterRefusal;
        QString captionAfterRefusal;
        QStringList saidWhileDown;
        test::viewPatient(main(), 2, [&](frmDetails& details) {
            typeAnEdit(details);
            m_server->halt();
            testing::press(details, "cmdSavePatient");
            saidWhileDown = prompts().texts();
            keptAfterRefusal << in<QLineEdit>(details, "txtLast_Name_NV")->text()
                             << in<QLineEdit>(details, "txtPhone_NV")->text();
            captionAfterRefusal = in<QPushButton>(details, "cmdSavePatient")->text();
            m_server->start();
            testing::press(details, "cmdSavePatient");
            testing::press(details, "cmdClose");
        });
        QVERIFY2(!saidWhileDown.isEmpty(), "the refused save said nothing");
        for (const QString& said : saidWhileDown) {
            QVERIFY2(said.contains(QStringLiteral("The server could not be reached: ") + server()), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("closed")), qPrintable(said));
        }
        QCOMPARE(keptAfterRefusal, (QStringList{QStringLiteral("Moreno-Diaz"), QStringLiteral("(555) 201-0000")}));
        QCOMPARE(captionAfterRefusal, kSavePatientCaption);
        QCOMPARE(prompts().texts(), saidWhileDown);
        QCOMPARE(rows(kEditedPatient), QStringList{QStringLiteral("A10002|Moreno-Diaz|Lucia|(555) 201-0000")});
        QCOMPARE(untouched(), before);
    }

    // The main window's HotSync check ticks on while the user edits. With the server down it says nothing
    // (a box of its own would take the click meant for the window); the user's own Save PT says that the
    // server cannot be reached; once the server answers, the check goes on silently and the same save
    // stores the typed values.
    void theHotSyncCheckIsSilentWhileTheServerIsDownAndTheUsersSaveSaysSo() {
        const QStringList before = untouched();
        auto* tmrSynch = main().findChild<QTimer*>(QStringLiteral("tmrSynch"));
        QVERIFY(tmrSynch);
        tmrSynch->setInterval(20); // the check's two seconds, quickened
        QStringList saidWhileDown;
        QStringList saidBySave;
        test::viewPatient(main(), 2, [&](frmDetails& details) {
            typeAnEdit(details);
            m_server->halt();
            QTest::qWait(300);
            saidWhileDown = prompts().texts();
            testing::press(details, "cmdSavePatient");
            saidBySave = prompts().texts();
            m_server->start();
            QTest::qWait(300);
            testing::press(details, "cmdSavePatient");
            testing::press(details, "cmdClose");
        });
        QCOMPARE(saidWhileDown, QStringList());
        QVERIFY2(!saidBySave.isEmpty(), "the refused save said nothing");
        for (const QString& said : saidBySave)
            QVERIFY2(said.contains(QStringLiteral("The server could not be reached: ") + server()),
                     qPrintable(said));
        QCOMPARE(prompts().texts(), saidBySave);
        QCOMPARE(rows(kEditedPatient),
                 QStringList{QStringLiteral("A10002|Moreno-Diaz|Lucia|(555) 201-0000")});
        QCOMPARE(untouched(), before);
    }
};

QTEST_MAIN(UserPathServerRestart)
#include "tst_userpath_server_restart.moc"
