/*
 * Puts plain Qt combo boxes and line edits behind the names the details window uses, with inline
 * helpers that read and write the text they show. A small navigator widget holds a caption and
 * declares the four move signals.
 */
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

// TEMPORARY stand-ins until the shared widgets land.
namespace brevoro {
using PickCombo = QComboBox;
using DateField = QLineEdit;
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr) : QWidget(parent), m_caption(new QLabel(this)) {}
    void setCaption(const QString& c) { m_caption->setText(c); }
    QString caption() const { return m_caption->text(); }
signals:
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

private:
    QLabel* m_caption;
};
} // namespace brevoro

#include <QDate>
#include <optional>
namespace brevoro {
inline QString comboText(const PickCombo* c) {
    return c->currentText();
}
inline void setComboText(PickCombo* c, const QString& t) {
    // Qt ignores setEditText on a combo that is not editable; the two bind functions make it
    // editable.
    c->setEditText(t);
}
inline QString dateText(const DateField* d) {
    return d->text();
}
inline void setDateText(DateField* d, const QString& t) {
    d->setText(t);
}
std::optional<QDate> dateValue(const DateField* d);
} // namespace brevoro
#include <functional>
namespace brevoro {
class ResultSet;
// Refills the list from one column and keeps the text shown.
void bindComboList(PickCombo* c, ResultSet& list, const QString& valueField, const QStringList& shown);
void bindGenderList(PickCombo* c);
void connectPick(PickCombo* c, std::function<void()> f);
void connectDropDown(PickCombo* c, std::function<void()> f);
} // namespace brevoro
