// The members of other windows that the HotSync notice relies on carry their control names.
#include "desktop/charges/frmCharges.h"
#include "desktop/codes/frmEMICDCodes.h"
#include "desktop/core/FormSlot.h"

#include <QTest>

using namespace brevoro;

class WindowMembers : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { releaseAllForms(); }

    void windowsCarryTheirControlNames() {
        QCOMPARE(FormSlot<frmCharges>::get().objectName(), QStringLiteral("frmCharges"));
        QVERIFY(FormSlot<frmCharges>::get().findChild<QObject*>(QStringLiteral("adodcChargeList")));
        QVERIFY(FormSlot<frmEMICDCodes>::get().findChild<QObject*>(QStringLiteral("adodcList")));
    }
};

QTEST_MAIN(WindowMembers)
#include "tst_window_members.moc"
