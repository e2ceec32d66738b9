// The details window's main roads on the demo data, driven only by what a user does: a click on a
// patient's row in the main list and View, then presses, typing and picks in the details window. Each
// road ends with the rows it wrote checked column by column and every other row unchanged.
#include "demo_session_support.h"
#include "view_patient_support.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/RecordNavigator.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/details/DetailsRules.h"
#include "desktop/details/frmDetails.h"
#include "desktop/patient_list/frmMain.h"
#include "patient_list/PatientVisitGrid.h"
#include "support/UserInput.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace brevoro;
using namespace brevoro::details;

namespace {
// 1 where the row's last update stamp is of today, 0 otherwise, in a form both engines run.
QString stampedToday() {
    return QStringLiteral("CASE WHEN substr(Last_Update_Date_DT, 1, 10) = '%1' THEN 1 ELSE 0 END")
        .arg(QDate::currentDate().toString(Qt::ISODate));
}
const QString kPatientColumns = QStringLiteral(
    "Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, DOB_SD, Phone_NV, Allergies_NV, "
    "Physician_Name_NV, Physician_ID, Charging_Physician_Name_NV, Add_To_Palm_BT, Inactive_BT, "
    "IFNULL(Patient_Type_ID, 0), ") + stampedToday();
const QString kVisitColumns = QStringLiteral(
    "Patient_ID, Is_History_BT, Location_NV, Room_NV, DOA_SD, Discharge_SD, Visit_Type_Desc_NV, "
    "Referring_NV, Assisting_NV, Medication_NV, Complaint_NV, Notes_NV, File_Path_NV, Add_To_Palm_BT, "
    "Inactive_BT, ") + stampedToday();
} // namespace

class UserPathDetails : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DemoSession> m_session;

    ScriptedPrompts& prompts() { return m_session->prompts(); }
    frmMain& main() { return FormSlot<frmMain>::get(); }
    QStringList rows(const QString& sql) { return m_session->db().rows(sql); }
    QString row(const QString& sql) { return rows(sql).join(u'/'); }
    // Every row of the table but the ones the road is to write.
    QStringList others(const QString& table, const QString& where) {
        return rows(QStringLiteral("SELECT * FROM %1 WHERE NOT (%2) ORDER BY 1").arg(table, where));
    }

    template <typename W = QWidget> static W* in(frmDetails& details, const char* name) {
        W* w = details.findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    static void typeDate(frmDetails& details, const char* box, const QString& text) {
        testing::typeInto(*in<DateEdit>(details, box)->lineEdit(), text);
    }

    // A click on the patient's row of the main list and View (or another command of the main window that
    // opens the details window); `play` is the user in the details window.
    void viewPatient(qint64 patientId, const std::function<void(frmDetails&)>& play,
                     const char* command = "cmdView") {
        test::viewPatient(main(), patientId, play, command);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_session = std::make_unique<test::DemoSession>();
        main().ShowForm(4);
        testing::showForInput(main());
    }

    void cleanup() { m_session.reset(); }

    // Edit PT on the second patient, each form of a typed date of birth, Save PT.
    void editAPatientTypingTheBirthDateInEachForm_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("MM/DD/YYYY") << "11/03/1948";
        QTest::newRow("M/D/YYYY") << "11/3/1948";
        QTest::newRow("MMDDYYYY") << "11031948";
    }
    void editAPatientTypingTheBirthDateInEachForm() {
        QFETCH(QString, typed);
        const QStringList patients = others(QStringLiteral("Patient_T"), QStringLiteral("Patient_ID = 2"));
        const QStringList visits = rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1"));
        QString shownAfter;
        viewPatient(2, [&](frmDetails& details) {
            testing::press(details, "cmdSavePatient"); // Edit PT
            testing::typeInto(*in(details, "txtLast_Name_NV"), QStringLiteral("Moreno-Diaz"));
            typeDate(details, "pvDOB", typed);
            testing::typeInto(*in(details, "txtPhone_NV"), QStringLiteral("(555) 201-0000"));
            testing::press(details, "cmdSavePatient"); // Save PT
            shownAfter = in<QLabel>(details, "Label7_4")->text();
            testing::press(details, "cmdClose");
        });
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(row(QStringLiteral("SELECT %1 FROM Patient_T WHERE Patient_ID = 2").arg(kPatientColumns)),
                 QStringLiteral("A10002|Moreno-Diaz|Lucia|F|1948-11-03|(555) 201-0000||Brennan, Thomas|2|"
                                "Dr Demo|0|0|0|1"));
        QCOMPARE(shownAfter, QStringLiteral("11/03/1948"));
        QCOMPARE(others(QStringLiteral("Patient_T"), QStringLiteral("Patient_ID = 2")), patients);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1")), visits);
    }

    // A date that is no date is refused at the save, naming its box, with the text left in the box; the
    // user mends it and the save goes through.
    void anImpossibleDateIsRefusedAndKept() {
        const QStringList before = rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")) +
                                   rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1"));
        QStringList kept;
        viewPatient(4, [&](frmDetails& details) {
            testing::press(details, "cmdSavePatient");
            typeDate(details, "pvDOB", QStringLiteral("02/30/2026"));
            testing::press(details, "cmdSavePatient");
            kept << in<DateEdit>(details, "pvDOB")->lineEdit()->text();
            testing::press(details, "cmdCancelPatient");

            testing::press(details, "cmdAddVisit");
            typeDate(details, "pvDOA", QStringLiteral("13/01/2005"));
            testing::press(details, "cmdSaveVisit");
            kept << in<DateEdit>(details, "pvDOA")->lineEdit()->text();
            QCOMPARE(details.visitMode(), visitmode::Adding);
            typeDate(details, "pvDOA", QStringLiteral("01132005"));
            testing::press(details, "cmdSaveVisit");
        });
        QCOMPARE(kept, QStringList({QStringLiteral("02/30/2026"), QStringLiteral("13/01/2005")}));
        QCOMPARE(prompts().texts(),
                 QStringList({DateEdit::notADateText(QStringLiteral("DOB"), QStringLiteral("02/30/2026")),
                              DateEdit::notADateText(QStringLiteral("DOA"), QStringLiteral("13/01/2005"))}));
        QCOMPARE(prompts().records[0].title, kPatientSaveTitle);
        QCOMPARE(prompts().records[1].title, kVisitSaveTitle);
        // Only the mended visit was written.
        QCOMPARE(rows(QStringLiteral("SELECT %1 FROM Visit_T WHERE Visit_ID > 18").arg(kVisitColumns)),
                 QStringList({"4|0|||2005-01-13|NULL|||||||NULL|0|0|1"}));
        QCOMPARE(rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")) +
                     rows(QStringLiteral("SELECT * FROM Visit_T WHERE Visit_ID <= 18 ORDER BY 1")),
                 before);
    }

    // Adding a patient while the window shows a visit with charges (Add PT in the details window), or from
    // the main window, which opens the window on its first patient (whose shown visit has four charges):
    // the empty form's charge button says "Charges", no visit's count. Cancel writes nothing.
    void addingAPatientShowsNoVisitsChargeCount_data() {
        QTest::addColumn<bool>("fromMain");
        QTest::newRow("Add PT in the details window") << false;
        QTest::newRow("Add Patient in the main window") << true;
    }
    void addingAPatientShowsNoVisitsChargeCount() {
        QFETCH(bool, fromMain);
        const auto everyRow = [&] {
            QStringList all;
            for (const char* table : {"Patient_T", "Visit_T", "Charge_T"})
                all += rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
            return all;
        };
        const QStringList before = everyRow();
        QString shownBefore, shownAdding;
        bool enabledAdding = true;
        viewPatient(
            3,
            [&](frmDetails& details) {
                auto* charges = in<QPushButton>(details, "cmdViewCharge");
                shownBefore = charges->text();
                if (!fromMain)
                    testing::press(details, "cmdAddPatient");
                shownAdding = charges->text();
                enabledAdding = charges->isEnabled();
                testing::press(details, "cmdCancelPatient");
                testing::press(details, "cmdClose");
            },
            fromMain ? "cmdAddPatient" : "cmdView");
        if (!fromMain)
            QCOMPARE(shownBefore, QStringLiteral("Charges(5)"));
        QCOMPARE(shownAdding, QStringLiteral("Charges"));
        QVERIFY(!enabledAdding);
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(everyRow(), before);
    }

    // Esc in browse mode does nothing: the window has no cancel button, Close is the way out.
    void escapeLeavesTheWindowOpen() {
        const QStringList before = rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")) +
                                   rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1"));
        bool openAfterEscape = false;
        viewPatient(2, [&](frmDetails& details) {
            testing::press(*in(details, "adodcVisitList"), "cmdNext");
            testing::pressKey(details, Qt::Key_Escape);
            openAfterEscape = details.isVisible();
            testing::press(details, "cmdClose");
        });
        QVERIFY2(openAfterEscape, "Esc closed the details window");
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")) +
                     rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1")),
                 before);
    }

    // Add Visit on the second patient: picks, typing and typed dates, Save Visit.
    void addAVisit() {
        const QStringList patients = rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1"));
        const QStringList visits = rows(QStringLiteral("SELECT * FROM Visit_T ORDER BY 1"));
        QString caption;
        viewPatient(2, [&](frmDetails& details) {
            testing::press(details, "cmdAddVisit");
            testing::pickRow(*in<MultiColumnCombo>(details, "ssoledbcboLocation_NV"), 3);
            testing::typeInto(*in(details, "txtRoom_Number_NV"), QStringLiteral("B-TYPED"));
            typeDate(details, "pvDOA", QStringLiteral("03062005"));
            typeDate(details, "pvDischargeDate", QStringLiteral("3/7/2005"));
            testing::pickRow(*in<MultiColumnCombo>(details, "ssoledbcboVisit_Type_NV"), 1);
            testing::pickRow(*in<MultiColumnCombo>(details, "SSOleDBComboReferingPhysician"), 2);
            testing::pickRow(*in<MultiColumnCombo>(details, "SSOleDBComboAssisting"), 4);
            testing::typeInto(*in(details, "txtMedication_NT"), QStringLiteral("Albuterol inhaler"));
            testing::typeInto(*in(details, "txtChief_Complaint_NT"), QStringLiteral("Wheezing"));
            testing::typeInto(*in(details, "txtNotes_NT"), QStringLiteral("Typed at the bedside."));
            testing::press(details, "cmdSaveVisit");
            caption = in<RecordNavigator>(details, "adodcVisitList")->caption();
            testing::press(details, "cmdClose");
        });
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(rows(QStringLiteral("SELECT %1 FROM Visit_T WHERE Visit_ID > 18").arg(kVisitColumns)),
                 QStringList({"2|0|Harbor View Hospital|B-TYPED|2005-03-06|2005-03-07|Consult|Chu, Linda|"
                              "Lindqvist, Erik|Albuterol inhaler|Wheezing|Typed at the bedside.|NULL|0|0|1"}));
        QCOMPARE(caption, QStringLiteral("1 of 2")); // the newest change first
        QCOMPARE(rows(QStringLiteral("SELECT * FROM Visit_T WHERE Visit_ID <= 18 ORDER BY 1")), visits);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")), patients);
    }

    // Edit Visit on the second visit of a patient with three, Save Visit.
    void editAVisitThatIsNotTheFirst() {
        const QStringList patients = rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1"));
        const QStringList visits = others(QStringLiteral("Visit_T"), QStringLiteral("Visit_ID = 14"));
        viewPatient(9, [&](frmDetails& details) {
            testing::press(*in(details, "adodcVisitList"), "cmdNext");
            QCOMPARE(details.records().visitId(), 14);
            testing::press(details, "cmdSaveVisit"); // Edit Visit
            testing::typeInto(*in(details, "txtRoom_Number_NV"), QStringLiteral("420"));
            typeDate(details, "pvDischargeDate", QStringLiteral("11092004"));
            testing::typeInto(*in(details, "txtNotes_NT"), QStringLiteral("Cultures sent."));
            testing::press(details, "cmdSaveVisit");
            testing::press(details, "cmdClose");
        });
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(row(QStringLiteral("SELECT %1 FROM Visit_T WHERE Visit_ID = 14").arg(kVisitColumns)),
                 QStringLiteral("9|0|Northside General|420|2004-11-03|2004-11-09|Admission|Okafor, Daniel||"
                                "Lisinopril 10 mg|Burning on urination|Cultures sent.|NULL|0|0|1"));
        QCOMPARE(others(QStringLiteral("Visit_T"), QStringLiteral("Visit_ID = 14")), visits);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")), patients);
    }

    void aSaveOfARecordDeletedOnAnotherPcWritesNothing_data() {
        QTest::addColumn<QString>("open"); // the command that opens the record for editing or adding
        QTest::addColumn<QString>("box");  // a box the user types into
        QTest::addColumn<QString>("untouched"); // a box the user leaves as it is
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("deleted"); // what another PC deletes meanwhile
        QTest::addColumn<bool>("noticeFirst"); // a HotSync's notice reads the rows again before Save
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("title");
        const QString visit = QStringLiteral(
            "DELETE FROM Charge_T WHERE Visit_ID = 14; DELETE FROM Visit_T WHERE Visit_ID = 14");
        const QString patient = QStringLiteral(
            "DELETE FROM Charge_T WHERE Visit_ID IN (SELECT Visit_ID FROM Visit_T WHERE Patient_ID = 9); "
            "DELETE FROM Visit_T WHERE Patient_ID = 9; DELETE FROM Patient_T WHERE Patient_ID = 9");
        const QString location = QStringLiteral("ssoledbcboLocation_NV");
        const QString lastName = QStringLiteral("txtLast_Name_NV");
        QTest::newRow("Edit Visit, the visit deleted")
            << "cmdSaveVisit" << "txtRoom_Number_NV" << location << "cmdSaveVisit" << "cmdCancelVisit" << visit
            << false << kVisitDeletedElsewhere << kVisitSaveTitle;
        QTest::newRow("Edit Visit, the visit deleted, a HotSync's notice first")
            << "cmdSaveVisit" << "txtRoom_Number_NV" << location << "cmdSaveVisit" << "cmdCancelVisit" << visit
            << true << kVisitDeletedElsewhere << kVisitSaveTitle;
        QTest::newRow("Edit Visit, its patient deleted")
            << "cmdSaveVisit" << "txtRoom_Number_NV" << location << "cmdSaveVisit" << "cmdCancelVisit"
            << patient << false << kVisitDeletedElsewhere << kVisitSaveTitle;
        QTest::newRow("Add Visit, its patient deleted")
            << "cmdAddVisit" << "txtRoom_Number_NV" << location << "cmdSaveVisit" << "cmdCancelVisit"
            << patient << false << kPatientDeletedWhileAddingVisit << kVisitSaveTitle;
        QTest::newRow("Edit PT, the patient deleted")
            << "cmdSavePatient" << "txtPhone_NV" << lastName << "cmdSavePatient" << "cmdCancelPatient" << patient
            << false << kPatientDeletedElsewhere << kPatientSaveTitle;
        QTest::newRow("Edit PT, the patient deleted, a HotSync's notice first")
            << "cmdSavePatient" << "txtPhone_NV" << lastName << "cmdSavePatient" << "cmdCancelPatient" << patient
            << true << kPatientDeletedElsewhere << kPatientSaveTitle;
    }

    // Another PC deletes the visit or patient the user has open, on the second visit of a patient with
    // three, while the user types. Save says so, writes nothing and keeps what every box showed, typed or
    // not, with the window still editing; Cancel then goes back to what is stored. Every row but the
    // deleted ones stays as it was.
    void aSaveOfARecordDeletedOnAnotherPcWritesNothing() {
        QFETCH(QString, open);
        QFETCH(QString, box);
        QFETCH(QString, untouched);
        QFETCH(QString, save);
        QFETCH(QString, cancel);
        QFETCH(QString, deleted);
        QFETCH(bool, noticeFirst);
        QFETCH(QString, told);
        QFETCH(QString, title);
        const auto everyRow = [&] {
            QStringList all;
            for (const char* table : {"Patient_T", "Visit_T", "Charge_T"})
                all += rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
            return all;
        };
        // What a box shows: a line edit's text, a combo box's text.
        const auto shown = [](frmDetails& details, const QString& name) {
            QWidget* w = in(details, qPrintable(name));
            if (auto* combo = qobject_cast<QComboBox*>(w))
                return combo->currentText();
            return qobject_cast<QLineEdit*>(w)->text();
        };
        QStringList afterDelete;
        QStringList shownBefore, shownAfterSave;
        std::pair<int, int> modesBefore, modesAfter;
        bool editingAfterCancel = true;
        viewPatient(9, [&](frmDetails& details) {
            testing::press(*in(details, "adodcVisitList"), "cmdNext");
            QCOMPARE(details.records().visitId(), 14);
            testing::press(details, qPrintable(open));
            testing::typeInto(*in(details, qPrintable(box)), QStringLiteral("Typed 7"));
            shownBefore = QStringList{shown(details, box), shown(details, untouched)};
            m_session->db().exec(deleted); // another PC
            afterDelete = everyRow();
            if (noticeFirst)
                refreshOpenWindows();
            modesBefore = {details.patientMode(), details.visitMode()};
            testing::press(details, qPrintable(save));
            shownAfterSave = QStringList{shown(details, box), shown(details, untouched)};
            modesAfter = {details.patientMode(), details.visitMode()};
            testing::press(details, qPrintable(cancel));
            editingAfterCancel = isEditing(details.patientMode(), details.visitMode());
            testing::press(details, "cmdClose");
        });
        QCOMPARE(prompts().texts(), QStringList({told}));
        QCOMPARE(prompts().records[0].title, title);
        QCOMPARE(prompts().records[0].buttons, PromptButtons::Ok);
        QCOMPARE(shownAfterSave, shownBefore);
        QCOMPARE(shownAfterSave.first(), QStringLiteral("Typed 7"));
        QCOMPARE(modesAfter, modesBefore);
        QVERIFY(!editingAfterCancel);
        QCOMPARE(everyRow(), afterDelete);
    }

    void aLineBreakPastedIntoRoomNumIsStoredAsABlank_data() {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("LF") << "4\n20";
        QTest::newRow("CR LF") << "4\r\n20";
    }

    // Room Num of the second visit, edited: a room copied with its line break is pasted, Save Visit.
    void aLineBreakPastedIntoRoomNumIsStoredAsABlank() {
        QFETCH(QString, pasted);
        const QStringList patients = rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1"));
        const QStringList visits = others(QStringLiteral("Visit_T"), QStringLiteral("Visit_ID = 14"));
        QString shown;
        viewPatient(9, [&](frmDetails& details) {
            testing::press(*in(details, "adodcVisitList"), "cmdNext");
            testing::press(details, "cmdSaveVisit"); // Edit Visit
            QWidget* room = in(details, "txtRoom_Number_NV");
            testing::typeInto(*room, QString()); // the box's text selected
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(room, Qt::Key_V, Qt::ControlModifier);
            shown = in<QLineEdit>(details, "txtRoom_Number_NV")->text();
            testing::press(details, "cmdSaveVisit");
            testing::press(details, "cmdClose");
        });
        QCOMPARE(prompts().texts(), QStringList());
        QCOMPARE(shown, QStringLiteral("4 20"));
        QCOMPARE(row(QStringLiteral("SELECT Room_NV FROM Visit_T WHERE Visit_ID = 14")), QStringLiteral("4 20"));
        QCOMPARE(others(QStringLiteral("Visit_T"), QStringLiteral("Visit_ID = 14")), visits);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM Patient_T ORDER BY 1")), patients);
    }
};

QTEST_MAIN(UserPathDetails)
#include "tst_userpath_details.moc"
