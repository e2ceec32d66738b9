#pragma once

#include "desktop/core/DataControl.h"

#include <QStyle>
#include <QWidget>

class QLabel;
class QToolButton;

namespace brevoro {

// The record navigator of the details and charge windows: first / previous / next / last buttons
// around a caption, moving the current row of the result set it holds.
//
// A window creates one per data control, named after it, binds a result set and follows its moves:
//     auto* adodcVisit = new RecordNavigator(QStringLiteral("adodcVisit"), this);
//     adodcVisit->setRecordset(&deBrevoroPC::instance().rs(cmd::NumVisits));
//     connect(adodcVisit, &RecordNavigator::moveComplete, this, [this](RecordNavigator::MoveReason r) {
//         if (adodcVisit->Recordset()->bof() || adodcVisit->Recordset()->eof()) return; ...
//         adodcVisit->setCaption(...);
//     });
// The caption is the window's to write. A button that moves before the first row or past the last
// reports the move with the result set there (bof()/eof() true), then puts it back on the first or
// last row without a further report. Moves made by code on the result set itself (a search) are not
// reported. The binding is a DataControl, so holdsResultSet() answers as for any data control.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    // The move reasons as the data control reports them.
    enum class MoveReason { First = 12, Next = 13, Previous = 14, Last = 15 };
    Q_ENUM(MoveReason)

    explicit RecordNavigator(const QString& objectName, QWidget* parent = nullptr);

    DataControl& dataControl() { return m_binding; }
    ResultSet* Recordset() const { return m_binding.Recordset(); }
    void setRecordset(ResultSet* recordset) { m_binding.setRecordset(recordset); }
    void unbind() { m_binding.unbind(); }
    bool holdsResultSet() const { return m_binding.holdsResultSet(); }

    QString caption() const;
    void setCaption(const QString& caption);

    // What the buttons do.
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

signals:
    void moveComplete(brevoro::RecordNavigator::MoveReason reason);

private:
    QToolButton* addButton(const QString& name, const QString& words, QStyle::StandardPixmap icon);
    void updateButtons();
    void step(MoveReason reason);

    DataControl m_binding;
    QLabel* m_caption;
};

} // namespace brevoro
