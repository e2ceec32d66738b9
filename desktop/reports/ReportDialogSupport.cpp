/*
 * Works on widgets the dialogs pass in. The physician functions bind a box to a list held by the
 * shared deBrevoroPC instance, and after a pick replace the identifier in the box with a name.
 * pickDate calls whatever function datePicker() holds; the built-in one gets its result through
 * the global g_strCalendarDate. makeChoiceBox, choose and chosenEntry share a flag kept as a
 * property on the box, so makeChoiceBox has to come first.
 */
#include "desktop/reports/ReportDialogSupport.h"

#include "common/ColumnNames.h"
#include "common/Utilities.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/Twips.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmCalendar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevoro::reportdialog {

namespace {
// The property that is true while a choice box shows typed text; a box where it was never set
// reads as false.
const char* const kTyped = "brevoroTypedText";
}

QString chargingPhysicianName(const QVariant& userName, const QVariant& lastName, const QVariant& firstName) {
    if (!lastName.isNull() && !firstName.isNull())
        return lastName.toString() + QStringLiteral(", ") + firstName.toString();
    return userName.toString();
}

ResultSet& openList(const QString& command) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (!de.isOpen(command))
        de.open(command);
    return de.rs(command);
}

void setUpChargingPhysicianBox(MultiColumnCombo& box) {
    box.setList(&openList(cmd::ChargingPhysician));
    box.setBoundColumn(0);
    box.setColumnHidden(0, true);
    box.setColumnHidden(3, true);
    box.setColumnHidden(4, true);
    // The first name gets what the user name leaves of the drop-down: 300 wide with 100 taken
    // gives 200.
    box.setColumnWidth(2, box.dropDownWidth() - box.columnWidth(1));
}

void chargingPhysicianPicked(MultiColumnCombo& box) {
    const QString picked = box.Text();
    deBrevoroPC& de = deBrevoroPC::instance();
    // An open list is closed first so that run() reads the table again. The box is then bound to
    // the new result, and the identifier taken above finds the row in it.
    if (de.isOpen(cmd::ChargingPhysician))
        de.close(cmd::ChargingPhysician);
    ResultSet& list = de.run(cmd::ChargingPhysician);
    box.setList(&list);
    if (picked.isEmpty() || list.recordCount() < 1)
        return;
    const int row = list.find(col::Charging_Physician_ID, picked);
    if (row < 0)
        return;
    box.setText(QString());
    box.setText(chargingPhysicianName(list.value(row, col::Charging_Physician_NV),
                                      list.value(row, col::Charging_Physician_LastName_NV),
                                      list.value(row, col::Charging_Physician_FirstName_NV)));
}

// Returns a reference to one static function, so assigning to it changes the picker for every
// later call.
std::function<std::optional<QString>(QWidget*, const QString&)>& datePicker() {
    static std::function<std::optional<QString>(QWidget*, const QString&)> picker =
        [](QWidget* owner, const QString& start) -> std::optional<QString> {
        g_strCalendarDate.clear();
        frmCalendar& calendar = FormSlot<frmCalendar>::get();
        calendar.ShowForm(owner, start);
        std::optional<QString> picked;
        // The cancel flag belongs to the form and has to be read before release(). The global is
        // cleared before and after, so no earlier date passes for this pick.
        if (!calendar.bCancelHit)
            picked = g_strCalendarDate;
        FormSlot<frmCalendar>::release();
        g_strCalendarDate.clear();
        return picked;
    };
    return picker;
}

void pickDate(QWidget* owner, DateEdit& box) {
    // The picker starts from a date; a box that holds none starts it on today.
    const QString start = box.content() == DateEdit::Content::Date ? box.Text() : DateNow();
    if (const std::optional<QString> picked = datePicker()(owner, start))
        box.setText(*picked);
}

void nameInput(QWidget& input, const QString& name) {
    if (auto* date = qobject_cast<DateEdit*>(&input)) {
        date->setSpokenName(name);
        return;
    }
    input.setAccessibleName(name);
    // A combo box has an edit part only once it is editable, so makeChoiceBox must run before the
    // box is named.
    if (auto* combo = qobject_cast<QComboBox*>(&input); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

void nameByLabel(QLabel& label, QWidget& input) {
    label.setBuddy(&input);
    // The caption as a person says it: without its colon and mnemonic.
    QString name = label.text();
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    nameInput(input, name.trimmed());
}

void fitCaption(QPushButton& button) {
    QString caption = button.text();
    caption.remove(QLatin1Char('&'));
    const int need = button.fontMetrics().horizontalAdvance(caption) + 12;
    // right() is x + width - 1, hence the + 1: a button at 100, 50 wide, that needs 70 moves to 80
    // and still ends at 149.
    if (need > button.width())
        button.setGeometry(button.geometry().right() + 1 - need, button.y(), need, button.height());
}

void placeLabel(QLabel& label, int rightTwips, int topTwips) {
    // The label takes its caption's size first, because the move below subtracts that width.
    label.adjustSize();
    label.move(twips::toPixels(rightTwips) - label.width(), twips::toPixels(topTwips) + 3);
}

void makeChoiceBox(QComboBox& box, const QStringList& entries) {
    // Must come first: the edit part used by the connection below does not exist before.
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    box.setCompleter(nullptr);
    box.addItems(entries);
    QComboBox* target = &box;
    // textEdited fires for typing but not for text set by code, so choose() does not raise the
    // flag. activated fires even when the same entry is picked again, which clears it.
    QObject::connect(box.lineEdit(), &QLineEdit::textEdited, &box,
                     [target] { target->setProperty(kTyped, true); });
    QObject::connect(&box, &QComboBox::activated, &box, [target] { target->setProperty(kTyped, false); });
}

int chosenEntry(const QComboBox& box) {
    // Typing leaves currentIndex on the old entry, so the index alone would report a choice the
    // text no longer shows.
    return box.property(kTyped).toBool() ? -1 : box.currentIndex();
}

void choose(QComboBox& box, int entry) {
    box.setCurrentIndex(entry);
    // Selecting the entry that is already current would leave typed text standing, so the text is
    // set as well.
    box.setEditText(box.itemText(entry));
    box.setProperty(kTyped, false);
}

} // namespace brevoro::reportdialog
