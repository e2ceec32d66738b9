// Both charge windows in each of their modes, as a reader sees them and a screen reader names them: no
// input without a name, no caption, button or column header wider than its room.
#include "charge_window_support.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/charges/frmChargesPemmick.h"
#include "desktop/core/FormSlot.h"
#include "support/Controls.h"
#include "support/Legibility.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace brevoro;

namespace {
using Opener = std::function<QWidget&()>;

// Hands back FormSlot's own instance by reference, so a caller must not delete it. Loading comes
// before the return, which means the window already has its data when the test shows it.
QWidget& openCharges() {
    frmCharges& window = FormSlot<frmCharges>::get();
    window.load(4, 10, 1);
    return window;
}

QWidget& openPemmick() {
    frmChargesPemmick& window = FormSlot<frmChargesPemmick>::get();
    window.load(10);
    return window;
}
} // namespace

// Lets a std::function travel through a test column and QFETCH, both of which need its type known
// to Qt's meta-type system. The macro has to stand at global scope, hence its place after the
// unnamed namespace.
Q_DECLARE_METATYPE(Opener)

class ChargeWindowsLegibility : public QObject {
    Q_OBJECT

    test::ChargeWindowEnv m_env;

private slots:
    // Sends QStandardPaths to its test locations, so what the windows read or write there stays
    // apart from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_env.start(); }
    void cleanup() { m_env.stop(); }

    void everyInputIsNamedAndEveryCaptionFits_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("modeButton"); // empty: browsing
        QTest::newRow("frmCharges browse") << Opener(openCharges) << QString();
        QTest::newRow("frmCharges add") << Opener(openCharges) << QStringLiteral("cmdAddCharge");
        QTest::newRow("frmCharges edit") << Opener(openCharges) << QStringLiteral("cmdEditCharge");
        QTest::newRow("frmChargesPemmick browse") << Opener(openPemmick) << QString();
        QTest::newRow("frmChargesPemmick add") << Opener(openPemmick) << QStringLiteral("cmdAddCharge");
    }

    void everyInputIsNamedAndEveryCaptionFits() {
        QFETCH(Opener, open);
        QFETCH(QString, modeButton);
        QWidget& window = open();
        testing::showForInput(window);
        // An empty name presses nothing and leaves the window browsing, as it was loaded.
        if (!modeButton.isEmpty())
            testing::press(window, modeButton.toLatin1().constData());
        // A check that fails inside a helper ends just that helper. Without this return the
        // captions would be judged in the wrong mode after a failed press.
        if (QTest::currentTestFailed())
            return;
        // Collected as a list and joined by line breaks, so one failing run reports the problems
        // together.
        const QStringList problems = testing::legibilityProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The names a screen reader says for the entry row, each input and each edit part told apart.
    void theEntryRowsInputsSayWhatTheyHold() {
        QWidget& window = openCharges();
        testing::showForInput(window);
        testing::press(window, "cmdEditCharge");
        const auto spoken = [&window](const char* name) {
            return testing::child<QWidget>(window, name)->accessibleName();
        };
        QCOMPARE(spoken("ssoledbcboICD92_Code_NV"), QStringLiteral("ICD9 Code 2"));
        // The edit part of a combo is a widget of its own with its own accessible name, so naming
        // the combo alone would not be enough.
        QCOMPARE(testing::child<QComboBox>(window, "ssoledbcboICD92_Code_NV")->lineEdit()->accessibleName(),
                 QStringLiteral("ICD9 Code 2"));
        QCOMPARE(spoken("txtICD92_Description_NV"), QStringLiteral("ICD9 Description 2"));
        QCOMPARE(spoken("txtModifier_Description_NV"), QStringLiteral("Modifier Description"));
        QCOMPARE(spoken("ssoledbcboCharging_Physician_Name_NV"), QStringLiteral("Charging Physician"));
        // The date control is a container here: the name is read from the QLineEdit found inside
        // it, not from pvProcedureDate itself.
        QCOMPARE(
            testing::child<QWidget>(window, "pvProcedureDate")->findChild<QLineEdit*>()->accessibleName(),
            QStringLiteral("Procedure Date"));
    }
};

QTEST_MAIN(ChargeWindowsLegibility)
#include "tst_charge_windows_legibility.moc"
