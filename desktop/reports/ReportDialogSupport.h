#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace brevoro {

class DateEdit;
class MultiColumnCombo;
class ResultSet;

// What the custom report and code report dialogs share: their charging physician box, their "..." date
// buttons and their choice boxes.
namespace reportdialog {

// How a charging physician is shown: "Last, First" when both parts are set, else the user name.
QString chargingPhysicianName(const QVariant& userName, const QVariant& lastName, const QVariant& firstName);

// Binds the box to the charging physician list (every row, hidden ones too): the identifier hidden, the
// user name and the first name shown across the box's width. A pick leaves the identifier in the text
// until chargingPhysicianPicked() replaces it.
void setUpChargingPhysicianBox(MultiColumnCombo& box);
// After a pick: reads the list afresh and shows the picked physician's name; a physician no longer in
// the table leaves the identifier in the box.
void chargingPhysicianPicked(MultiColumnCombo& box);

// The date picker behind a "..." button: the date text to start from, the picked date text or nullopt
// when the user cancelled. Tests replace it.
std::function<std::optional<QString>(QWidget* owner, const QString& start)>& datePicker();
// A "..." button: opens the picker on the box's date (today's when the box is empty or holds no date)
// and puts the picked date into the box unless the user cancelled.
void pickDate(QWidget* owner, DateEdit& box);

// A drop-down combo box whose text may be typed: the chosen entry, or -1 once text was typed into it.
void makeChoiceBox(QComboBox& box, const QStringList& entries);
int chosenEntry(const QComboBox& box);
void choose(QComboBox& box, int entry);

// The shared list of a command, run when it is not open yet.
ResultSet& openList(const QString& command);

// A control of a dialog, named after the control it is.
template <typename Widget, typename... Args>
Widget* named(QWidget* parent, const char* name, Args&&... args) {
    auto* w = new Widget(std::forward<Args>(args)..., parent); // owned by the dialog
    w->setObjectName(QLatin1String(name));
    return w;
}
// What a screen reader says for an input: the label beside it as its buddy, or a name of its own where
// no label stands beside it or the label alone would sound like another input's. An editable combo box's
// edit part and a date box's text part are spoken on their own, so they carry the name too.
void nameByLabel(QLabel& label, QWidget& input);
void nameInput(QWidget& input, const QString& name);

// A button whose caption is wider than the designer's width in the fonts we ship grows to the left,
// keeping its right edge.
void fitCaption(QPushButton& button);

// A label whose right edge stays where the dialog's designer put it (in twips), whatever its caption's
// width, on the line of a control at topTwips.
void placeLabel(QLabel& label, int rightTwips, int topTwips);

} // namespace reportdialog
} // namespace brevoro
