#pragma once
// What a user does to a window, as input events: a click on a row's rectangle, a press of a visible and
// enabled button, keys into the focused widget, a row picked from a drop-down list. Window tests drive
// windows only through these, so a test passes only where a person's click would work.

#include "desktop/core/MultiColumnCombo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QWidget>

namespace brevoro::testing {

// Shows the window and waits until it can take input.
inline void showForInput(QWidget& window) {
    window.show();
    window.activateWindow();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window was not shown");
    QApplication::processEvents();
}

// The centre of a row's cell as the view shows it, after scrolling it into view.
inline QPoint rowPoint(QAbstractItemView& view, int row, int column) {
    const QModelIndex index = view.model()->index(row, column);
    view.scrollTo(index);
    return view.visualRect(index).center();
}

// A mouse click on the row's cell (a visible column), as a user picks a row.
inline void clickRow(QAbstractItemView& view, int row, int column = 0, Qt::KeyboardModifiers mods = {}) {
    QVERIFY2(view.model() && row < view.model()->rowCount(), "no such row to click");
    const QPoint at = rowPoint(view, row, column);
    QVERIFY2(view.viewport()->rect().contains(at), "the row is not visible");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, mods, at);
    QApplication::processEvents();
}

// A mouse click on the middle of a column's header, as a user sorts by it.
inline void clickHeader(QTableView& view, int column) {
    QHeaderView& header = *view.horizontalHeader();
    QVERIFY2(column >= 0 && !header.isSectionHidden(column), "no such column to click");
    const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
    QVERIFY2(header.viewport()->rect().contains(at), "the column's header is not visible");
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// The colour the grid's header draws behind its first shown caption, as the user sees it: read just
// inside the section's corner, off the caption's text.
inline QColor headerBackColour(QTableView& view) {
    QHeaderView& header = *view.horizontalHeader();
    int visual = 0;
    while (visual < header.count() - 1 && header.isSectionHidden(header.logicalIndex(visual)))
        ++visual;
    const int x = header.sectionViewportPosition(header.logicalIndex(visual)) + 3;
    return header.grab().toImage().pixelColor(x, 3);
}

inline void doubleClickRow(QAbstractItemView& view, int row, int column = 0) {
    const QPoint at = rowPoint(view, row, column);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// Clicks a button by its control name; fails unless a user could click it (visible and enabled).
// QTest::mouseClick fires on a hidden or disabled button, so this checks first.
inline void press(QWidget& window, const char* name) {
    auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(QLatin1String(name))));
    QVERIFY2(button->isVisible(), qPrintable(QStringLiteral("button %1 is hidden").arg(QLatin1String(name))));
    QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("button %1 is disabled").arg(QLatin1String(name))));
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// A click into the field (as a user focuses it), select all, then the typed keys.
inline void typeInto(QWidget& field, const QString& text) {
    QVERIFY2(field.isVisible() && field.isEnabled(), "the field cannot take input");
    QWidget* target = &field;
    if (auto* combo = qobject_cast<QComboBox*>(&field); combo && combo->lineEdit())
        target = combo->lineEdit();
    QTest::mouseClick(target, Qt::LeftButton);
    target->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, text);
    QApplication::processEvents();
}

// A key pressed into whatever widget has the focus (the window itself when none has it).
inline void pressKey(QWidget& window, int key, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window.window())
        target = &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
}

// Opens the combo's drop-down list and clicks the row, as a user picks from it.
inline void pickRow(MultiColumnCombo& combo, int row) {
    QVERIFY2(combo.isVisible() && combo.isEnabled(), "the list cannot be opened");
    combo.showPopup();
    QApplication::processEvents();
    QTableView* list = combo.dropDownView();
    QVERIFY2(list && list->isVisible(), "the drop-down list did not open");
    int column = 0;
    while (column < list->model()->columnCount() && list->isColumnHidden(column))
        ++column;
    clickRow(*list, row, column);
}

} // namespace brevoro::testing
