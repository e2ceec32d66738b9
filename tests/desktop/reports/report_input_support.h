#pragma once
// Input a user gives the report dialogs beyond tests/support/UserInput.h: a pick from a plain drop-down
// list (the location list of the code report dialog).

#include "support/UserInput.h"

#include <QComboBox>

namespace brevoro::testing {

// Clicks the combo box open and clicks the row in its list.
inline void pickItem(QComboBox& combo, int row) {
    QVERIFY2(combo.isVisible() && combo.isEnabled(), "the list cannot be opened");
    QVERIFY2(row < combo.count(), "no such entry");
    QTest::mouseClick(&combo, Qt::LeftButton);
    QApplication::processEvents();
    QAbstractItemView* list = combo.view();
    QVERIFY2(list && list->isVisible(), "the drop-down list did not open");
    // The list ignores a release that comes within a double click's time of its opening.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    const QPoint at = rowPoint(*list, row, 0);
    // The pointer moves onto the row, which the list marks, then clicks it.
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

} // namespace brevoro::testing
