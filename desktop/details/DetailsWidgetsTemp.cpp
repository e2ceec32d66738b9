/*
 * Fills the combos and reads the date box through the shared date parser. Both list binders save
 * the combo's text first and put it back last, because clear() empties it.
 */
#include "common/DateText.h"
#include "desktop/core/ResultSet.h"
#include "desktop/details/DetailsWidgets.h"
namespace brevoro {
std::optional<QDate> dateValue(const DateField* d) {
    return datetext::parseShortDate(d->text());
}
void bindComboList(PickCombo* c, ResultSet& list, const QString& valueField, const QStringList&) {
    const QString t = c->currentText();
    c->clear();
    c->setEditable(true);
    for (int r = 0; r < list.recordCount(); ++r)
        c->addItem(list.value(r, valueField).toString());
    c->setEditText(t);
}
void bindGenderList(PickCombo* c) {
    const QString t = c->currentText();
    c->clear();
    c->setEditable(true);
    c->addItems({"Female", "Male", "Unspecified"});
    c->setEditText(t);
}
void connectPick(PickCombo* c, std::function<void()> f) {
    // activated fires for a user's pick, not for a text set by code; the combo as context ends the
    // connection with it.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [f](int) { f(); });
}
void connectDropDown(PickCombo*, std::function<void()>) {}
} // namespace brevoro
