// The HotSync poll end to end: a flag set in the database by another connection (the conduit) makes
// the running program show the sync notice once, refresh, and clear the flag — also under a modal
// window, whose own event loop keeps the poll's timer running.
#include "desktop/codes/frmEMICDCodes.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/HotSyncPoll.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmSyncNotice.h"
#include "desktop/patient_list/frmMain.h"
#include "tests/support/FixtureDb.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace brevoro;

// Drives HotSyncPoll against a fixture database, either by calling tick() directly or by letting
// an attached QTimer fire inside a modal loop. The flag is set through the fixture's exec(), while
// the program works on its own connection to the same file, held by the global deBrevoroPC. What a
// poll does next goes through the replaceable frmSyncNotice::refreshAction(): init() installs a
// probe there, and tests that want another behaviour overwrite it. Forms, result sets, connection
// and refresh action are global, so cleanup() must undo what init() and the test opened before the
// next one starts.
class HotSyncPollTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;
    // Holds the program's own action, saved once before the first init() replaces it; tests of the
    // real refresh install it again.
    std::function<void()> m_originalRefresh;
    // Counts runs of the probe, and of the throwing action in the failed-refresh test; the
    // program's own action does not touch it.
    int m_refreshes = 0;
    // Has to be sampled inside the refresh, because the notice is already unloaded when tick()
    // returns.
    bool m_noticeVisibleDuringRefresh = false;
    bool m_waitCursorDuringRefresh = false;

    QString storedFlag() const {
        return m_db->scalar(QStringLiteral("SELECT Refresh_Status_BT FROM Prefs_T"));
    }
    // The conduit's last step at the end of a HotSync, through a connection of its own.
    void finishHotSync() const { m_db->exec(QStringLiteral("UPDATE Prefs_T SET Refresh_Status_BT = 1")); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the main window's layout file goes to a test folder
        // Tests create and release the main window within this process, so the hook is emptied and
        // its usual action cannot run here.
        frmMain::programEnd() = [] {};
        m_originalRefresh = frmSyncNotice::refreshAction();
    }
    // The probe captures this test object; left in the global action, it would point at a
    // destroyed object once the test run ends.
    void cleanupTestCase() { frmSyncNotice::refreshAction() = m_originalRefresh; }

    void init() {
        m_db = std::make_unique<test::FixtureDb>(test::FixtureDb::WithCodes);
        // A second connection to the fixture's file; it must be open before the Prefs command
        // below can run on it.
        deBrevoroPC::instance().BrevoroConnPC().open(m_db->path());
        deBrevoroPC::instance().open(cmd::Prefs);
        m_refreshes = 0;
        m_noticeVisibleDuringRefresh = false;
        m_waitCursorDuringRefresh = false;
        frmSyncNotice::refreshAction() = [this] {
            ++m_refreshes;
            // Asks for an existing notice and accepts null, so that the probe does not itself
            // create the window whose presence it reports.
            frmSyncNotice* notice = FormSlot<frmSyncNotice>::peek();
            m_noticeVisibleDuringRefresh = notice && notice->isVisible();
            m_waitCursorDuringRefresh = QApplication::overrideCursor() != nullptr;
        };
    }
    // Takes init() down in reverse: windows first, since they may still be bound to result sets,
    // then the sets, the connection and finally the fixture.
    void cleanup() {
        releaseAllForms();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        m_db.reset();
    }

    // Three polls on one object: with the flag unset nothing runs, with it set the refresh runs
    // once, and the third finds the stored 0 and leaves the count at 1.
    void aFinishedHotSyncIsNoticedOnceRefreshedAndCleared() {
        QWidget mainWindow;
        mainWindow.show();
        HotSyncPoll poll;
        poll.tick(&mainWindow);
        QCOMPARE(m_refreshes, 0);

        finishHotSync();
        poll.tick(&mainWindow);
        QCOMPARE(m_refreshes, 1);
        QVERIFY(m_noticeVisibleDuringRefresh);
        QVERIFY(m_waitCursorDuringRefresh);
        // Override cursors form an application-wide stack, so one left behind would keep every
        // window of the program showing it.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(storedFlag(), QStringLiteral("0"));
        QVERIFY(!FormSlot<frmSyncNotice>::isLoaded());

        poll.tick(&mainWindow);
        QCOMPARE(m_refreshes, 1);
    }

    // Neither Escape nor close() may take the notice away: it has to stay visible until the code
    // that showed it removes it.
    void theNoticeShowsItsTextsAndClosesOnlyItself() {
        frmSyncNotice& notice = FormSlot<frmSyncNotice>::get();
        QCOMPARE(notice.windowTitle(), QStringLiteral("Synchronization Event"));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("A Synchronization has occurred.  Your data is being refreshed."));
        notice.show();
        QTest::keyClick(&notice, Qt::Key_Escape);
        notice.close();
        QVERIFY(notice.isVisible());
    }

    void theMainWindowShowsWhatTheHotSyncBrought() {
        frmSyncNotice::refreshAction() = m_originalRefresh;
        frmMain& main = FormSlot<frmMain>::get();
        main.ShowForm(4);
        // The reference is taken before the poll and read after it, so the refresh must fill this
        // same tree, not replace it.
        PatientVisitTree& list = deBrevoroPC::instance().tree(cmd::PatientList);
        const int before = list.patientCount();

        m_db->exec(
            QStringLiteral("INSERT INTO Patient_T (Last_Name_NV, First_Name_NV) VALUES ('Okafor', 'Ada')"));
        finishHotSync();
        HotSyncPoll poll;
        poll.tick(&main);
        QCOMPARE(list.patientCount(), before + 1);
        QVERIFY(main.holdsPatientList());
        QCOMPARE(storedFlag(), QStringLiteral("0"));
    }

    // details.exec() blocks here in a nested event loop, and everything else happens from timers
    // within it: the poll ticks every 20 ms, the flag is set after 50 ms, and closer ends the
    // dialog.
    void aHotSyncUnderAModalWindowIsHandledOnTopOfIt() {
        QWidget mainWindow;
        mainWindow.show();
        QTimer tmrSynch;
        tmrSynch.setInterval(20);
        HotSyncPoll poll;
        poll.attach(tmrSynch, &mainWindow);
        tmrSynch.start();

        QDialog details(&mainWindow); // stands for any modal window the user has open
        QTimer::singleShot(50, this, [this] { finishHotSync(); });
        // The test's only timer for the outer modal: close it once the HotSync has been handled and a few
        // more ticks have passed.
        QTimer closer;
        // Counts closer's timeouts after the flag is back to 0. The eleventh accepts the dialog,
        // some 220 ms later, which leaves the poll time for several further ticks in which a
        // repeated refresh would raise m_refreshes above 1.
        int quietTicks = 0;
        connect(&closer, &QTimer::timeout, &details, [&] {
            if (m_refreshes > 0 && storedFlag() == QLatin1String("0") && ++quietTicks > 10)
                details.accept();
        });
        closer.start(20);
        QTimer::singleShot(10000, &details, &QDialog::reject); // never hang the suite
        QCOMPARE(details.exec(), int(QDialog::Accepted));

        QCOMPARE(m_refreshes, 1);
        QVERIFY(m_noticeVisibleDuringRefresh);
        QCOMPARE(storedFlag(), QStringLiteral("0"));
        QVERIFY(!FormSlot<frmSyncNotice>::isLoaded());
    }

    // The flag is cleared although the refresh threw, so the second tick neither retries nor
    // reports again; the wait cursor must be gone as well.
    void aFailedRefreshIsReportedOnceAndTheNoticeStillCloses() {
        ScriptedPrompts::Guard prompts;
        frmSyncNotice::refreshAction() = [this] {
            ++m_refreshes;
            throw BrevoroError(errnum::kChargesRefresh, QStringLiteral("charge list unavailable"));
        };
        QWidget mainWindow;
        mainWindow.show();
        HotSyncPoll poll;
        finishHotSync();
        poll.tick(&mainWindow);
        poll.tick(&mainWindow);
        QCOMPARE(m_refreshes, 1);
        QCOMPARE(prompts->records.size(), 1);
        QCOMPARE(prompts->records[0].icon, PromptIcon::Critical);
        QVERIFY(prompts->records[0].text.contains(QStringLiteral("charge list unavailable")));
        QVERIFY(prompts->records[0].text.contains(QString::number(errnum::kChargesRefresh)));
        QCOMPARE(storedFlag(), QStringLiteral("0"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void anUnreadablePreferencesRowIsReportedOnce() {
        ScriptedPrompts::Guard prompts;
        QWidget mainWindow;
        HotSyncPoll poll;
        // Renaming the table makes reads of Prefs_T fail from here on. One poll object runs all
        // three ticks, and only the first failure may show a message.
        deBrevoroPC::instance().BrevoroConnPC().exec(
            QStringLiteral("ALTER TABLE Prefs_T RENAME TO Prefs_Old"));
        for (int i = 0; i < 3; ++i)
            poll.tick(&mainWindow);
        QCOMPARE(prompts->records.size(), 1);
        QCOMPARE(prompts->records[0].icon, PromptIcon::Critical);
    }

    void windowsAreAskedInTheOrderTheyOpenedUntilOneFails() {
        QStringList asked;
        // Kept on the heap so that a registered window can be destroyed between the two refreshes,
        // as second is below.
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        QObject third;
        bool firstFails = true;
        onSyncRefresh(first.get(), [&] {
            asked << "first";
            if (firstFails)
                throw BrevoroError(errnum::kChargesRefresh, QStringLiteral("charge list unavailable"));
        });
        onSyncRefresh(second.get(), [&] { asked << "second"; });
        onSyncRefresh(&third, [&] { asked << "third"; });

        try {
            refreshOpenWindows();
            QFAIL("the failure did not reach the caller");
        } catch (const BrevoroError& e) {
            QCOMPARE(e.number(), errnum::kChargesRefresh);
        }
        QCOMPARE(asked, QStringList({"first"})); // the refresh ends at the failing window

        asked.clear();
        firstFails = false;
        second.reset(); // a closed window is no longer asked
        refreshOpenWindows();
        QCOMPARE(asked, QStringList({"first", "third"}));
    }

    void theRefreshRequeriesAnOpenIcd9FavouritesList() {
        frmSyncNotice::refreshAction() = m_originalRefresh;
        deBrevoroPC& de = deBrevoroPC::instance();
        de.open(cmd::EMICD9List);
        ResultSet& favorites = de.rs(cmd::EMICD9List);
        const int before = favorites.recordCount();
        // Binding the set to the window's list is what makes the refresh requery it; the set stays
        // the same object, so favorites sees the added row.
        FormSlot<frmEMICDCodes>::get().adodcList.setRecordset(&favorites);

        m_db->exec(QStringLiteral("INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) "
                                  "VALUES ('707.03', 'Pressure ulcer, lower back', 1, 2005)"));
        refreshOpenWindows();
        QCOMPARE(favorites.recordCount(), before + 1);
        QVERIFY(favorites.isOpen());

        // A closed window holds no set and is neither refreshed nor opened.
        FormSlot<frmEMICDCodes>::get().adodcList.unbind();
        de.close(cmd::EMICD9List);
        refreshOpenWindows();
        QVERIFY(!favorites.isOpen());
    }
};

QTEST_MAIN(HotSyncPollTest)
#include "tst_hotsync_poll.moc"
