// The details window in each of its modes on the demo data, as a screen reader hears it and a reader
// sees it: every input has a name a person would say, and every caption fits its room.
#include "demo_session_support.h"
#include "desktop/details/frmDetails.h"
#include "support/Legibility.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

using namespace brevoro;

class DetailsLegibility : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DemoSession> m_session;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_session = std::make_unique<test::DemoSession>();
        // A long physician name, as a practice may have one, must show whole in the visit's combos.
        m_session->db().exec(QStringLiteral("UPDATE Visit_T SET Referring_NV = 'Vandenberghe-Lindqvist, Erik', "
                                            "Assisting_NV = 'Okafor, Daniel' WHERE Visit_ID = 14"));
    }

    void cleanup() { m_session.reset(); }

    void everyModeIsNamedAndLegible_data() {
        QTest::addColumn<int>("patientStatus");
        QTest::addColumn<int>("visitStatus");
        QTest::addColumn<QString>("press"); // the button that opens the mode, if any
        QTest::newRow("browse") << 2 << 6 << "";
        QTest::newRow("patient edit") << 2 << 6 << "cmdSavePatient";
        QTest::newRow("patient add") << 0 << 7 << "";
        QTest::newRow("visit add") << 3 << 4 << "";
        QTest::newRow("visit edit") << 2 << 6 << "cmdSaveVisit";
    }
    void everyModeIsNamedAndLegible() {
        QFETCH(int, patientStatus);
        QFETCH(int, visitStatus);
        QFETCH(QString, press);
        frmDetails& details = FormSlot<frmDetails>::get();
        details.load(4, patientStatus == 0 ? 0 : 9, visitStatus == 4 ? 0 : 14, patientStatus, visitStatus);
        testing::showForInput(details);
        if (!press.isEmpty())
            testing::press(details, press.toLatin1().constData());
        // BREVORO_DETAILS_SHOT=<folder> keeps a picture of each mode, for a person to look at.
        if (!qEnvironmentVariableIsEmpty("BREVORO_DETAILS_SHOT"))
            details.grab().save(QStringLiteral("%1/details-%2.png")
                                    .arg(qEnvironmentVariable("BREVORO_DETAILS_SHOT"),
                                         QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        QCOMPARE(testing::legibilityProblems(details), QStringList());

        // What a screen reader says for each input the user can reach, in tab order.
        QStringList spoken;
        const auto inputs = details.findChildren<QWidget*>();
        for (QWidget* w : inputs)
            if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
                (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)))
                spoken << w->accessibleName();
        QVERIFY(!spoken.contains(QString()));
        qInfo().noquote() << QTest::currentDataTag() << ":" << spoken.join(QStringLiteral(", "));
        // The combos are named by their caption, never by the value they show.
        for (QComboBox* combo : details.findChildren<QComboBox*>())
            QVERIFY2(combo->accessibleName() != combo->currentText() || combo->currentText().isEmpty(),
                     qPrintable(combo->objectName()));
        if (press == QLatin1String("cmdSaveVisit")) {
            auto* referring = details.findChild<QComboBox*>(QStringLiteral("SSOleDBComboReferingPhysician"));
            QCOMPARE(referring->currentText(), QStringLiteral("Vandenberghe-Lindqvist, Erik"));
            QVERIFY2(referring->lineEdit()->fontMetrics().horizontalAdvance(referring->currentText()) <
                         referring->lineEdit()->width(),
                     "the referring physician's name is cut");
        }
    }
};

QTEST_MAIN(DetailsLegibility)
#include "tst_details_legibility.moc"
