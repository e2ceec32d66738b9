// Windows that later versions bring: each ShowForm keeps the callers' contract and tells the user the
// window is not available yet, never returning silently.
#include "desktop/charges/frmCharges.h"
#include "desktop/codes/frmEMICDCodes.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PromptService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace brevoro;

// Runs a window's ShowForm through a table of callables and checks both the single message it
// gives and the state it leaves for its caller. The test table stores its columns as QVariant, so
// the callable's type has to be declared as a metatype, at global scope and ahead of its first
// use.
Q_DECLARE_METATYPE(std::function<bool(QWidget*)>)

class PendingDialogs : public QObject {
    Q_OBJECT
private slots:
    // Windows fetched through FormSlot outlive the test function; releasing them gives the next
    // test new ones.
    void cleanup() { releaseAllForms(); }

    void showFormTellsTheUser_data() {
        QTest::addColumn<std::function<bool(QWidget*)>>("show");
        QTest::addColumn<QString>("text");
        auto row = [](const char* name, std::function<bool(QWidget*)> show, const char* caption) {
            QTest::newRow(name) << show
                                << QStringLiteral("%1 is not yet available in this version.").arg(caption);
        };
        row(
            "frmCharges",
            [](QWidget* owner) {
                frmCharges& form = FormSlot<frmCharges>::get();
                // Set to true first, so that finding it false afterwards proves ShowForm reset it.
                form.RefreshNeeded = true;
                form.ShowForm(owner, 4, 30, 12);
                return !form.RefreshNeeded && form.m_intVisitID == 30 &&
                       !form.adodcChargeList.holdsResultSet();
            },
            "Charges");
    }

    void showFormTellsTheUser() {
        QFETCH(std::function<bool(QWidget*)>, show);
        QFETCH(QString, text);
        // Has to exist before show() runs: it records the message, which would otherwise wait for
        // a user.
        ScriptedPrompts::Guard prompts;
        QWidget owner;
        // The callable returns its verdict as a bool, because the checks on the form's fields
        // differ from window to window.
        QVERIFY2(show(&owner), "the window's results do not read as cancelled");
        QCOMPARE(prompts->records.size(), 1);
        QCOMPARE(prompts->records[0].text, text);
        QCOMPARE(prompts->records[0].title, QStringLiteral("Brevoro"));
        QCOMPARE(prompts->records[0].icon, PromptIcon::Information);
        QCOMPARE(prompts->records[0].buttons, PromptButtons::Ok);
    }

    void windowsCarryTheirControlNames() {
        QCOMPARE(FormSlot<frmCharges>::get().objectName(), QStringLiteral("frmCharges"));
        QVERIFY(FormSlot<frmCharges>::get().findChild<QObject*>(QStringLiteral("adodcChargeList")));
        QVERIFY(FormSlot<frmEMICDCodes>::get().findChild<QObject*>(QStringLiteral("adodcList")));
    }
};

QTEST_MAIN(PendingDialogs)
#include "tst_pending_dialogs.moc"
