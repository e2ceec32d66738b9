// A charge entered through the details window's charge button: the charge window opens on the visit,
// the charge is saved, shows in the grid and in Charge_T, and the details window hears of the change.
#include "charge_window_support.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/details/frmDetails.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace brevoro;

// Drives two windows at once: the details window is shown normally, and a handler plays the user
// in the charge window that its button opens. Results are then read from the screen, from the
// table and from the details window's flag.
class ChargesFromDetails : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureDb> m_db;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The order runs from users to owner: the windows go first, then what deBrevoroPC holds open,
    // then its connection, and last the fixture whose database that connection was opened on.
    void cleanup() {
        releaseAllForms();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        m_db.reset();
    }

    void aChargeEnteredThroughTheChargeButtonIsStoredAndShown() {
        m_db = test::makeChargeWindowFixture();
        // The program's connection opens the fixture's own path, so the query at the end reads
        // what the window wrote.
        deBrevoroPC::instance().BrevoroConnPC().open(m_db->path());
        ScriptedPrompts::Guard prompts;
        frmDetails& details = FormSlot<frmDetails>::get();
        details.load(4, 1, 11, 2, 6);
        details.show();
        QVERIFY(QTest::qWaitForWindowExposed(&details));

        // Filled by the handler and checked after it. The count starts at -1 so that a handler
        // that did not get as far as the grid cannot pass for an empty grid, which would give 0.
        QStringList shown;
        int chargesInGrid = -1;
        // Must be in place before cmdViewCharge is clicked, because that click runs it. Its dialog
        // name is noted before the cast, so an unexpected dialog still shows up in the comparison
        // below.
        ScopedModalShowHandler play([&](QWidget& dialog) {
            shown << dialog.objectName();
            auto* charges = qobject_cast<frmCharges*>(&dialog);
            if (!charges)
                return;
            charges->findChild<QPushButton*>("cmdAddCharge")->click();
            charges->findChild<DateEdit*>("pvProcedureDate")->setText(QStringLiteral("03/22/2005"));
            charges->findChild<MultiColumnCombo*>("ssoledbcboCharging_Physician_Name_NV")->setText("drdemo");
            auto* cpt = charges->findChild<MultiColumnCombo*>("ssoledbcboCPT_Code_NV");
            cpt->lineEdit()->setFocus();
            // The CPT code goes in key by key, which runs the combo's handling of typed text; the
            // date and the physician are set directly.
            QTest::keyClicks(cpt->lineEdit(), QStringLiteral("99232"));
            charges->findChild<QPushButton*>("cmdSaveCharge")->click();
            // Read while the window is still loaded: after cmdClose the slot is expected to be
            // empty.
            chargesInGrid = charges->chargeList().chargeCount();
            if (!qEnvironmentVariableIsEmpty("BREVORO_CHARGES_SHOT"))
                dialog.grab().save(qEnvironmentVariable("BREVORO_CHARGES_SHOT"));
            charges->findChild<QPushButton*>("cmdClose")->click();
        });
        details.findChild<QPushButton*>("cmdViewCharge")->click();

        QCOMPARE(shown, QStringList({"frmCharges"}));
        QVERIFY2(prompts->records.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(chargesInGrid, 1);
        QCOMPARE(m_db->rows("SELECT Visit_ID, Procedure_Date_SD, Charging_Physician_NV FROM Charge_T "
                            "WHERE Visit_ID = 11"),
                 QStringList({"11|2005-03-22|drdemo"}));
        QVERIFY(details.RefreshNeeded);
        QVERIFY(!FormSlot<frmCharges>::isLoaded());
    }
};

QTEST_MAIN(ChargesFromDetails)
#include "tst_charges_from_details.moc"
