#pragma once

#include "desktop/core/CaptionProxyModel.h"
#include "desktop/core/CodeTypeAhead.h"

#include <QComboBox>
#include <QHash>
#include <QPointer>

class QTableView;

namespace brevoro {

// The data-bound multi-column combo box of the windows' pick lists (physicians, locations, visit types,
// charging physicians, gender, CPT / modifier / ICD-9 codes).
//
// A window creates one per control, named after it, and binds a list:
//     auto* combo = new MultiColumnCombo(QStringLiteral("ssoledbcboCPT_Code_NV"), this);
//     combo->setList(&deBrevoroPC::instance().rs(cmd::CPTList)); // any QAbstractItemModel will do
//     combo->setBoundColumn(0);   // Value(): the identifier
//     combo->setDisplayColumn(1); // Text(): the code number (defaults to the bound column)
//     combo->setColumnHidden(0, true);
//     combo->setColumnCaption(1, QStringLiteral("CPT Code"));
//     combo->setColumnWidth(2, combo->dropDownWidth() - combo->columnWidth(0));
//     combo->setTypeAhead(true);  // code pick lists only
//     connect(combo, &MultiColumnCombo::picked, this, ...);      // the user picked a row
//     connect(combo, &MultiColumnCombo::droppingDown, this, ...); // e.g. an empty list opens its editor
// The drop-down shows every column that is not hidden, under its caption; a column without one has no
// header text (never a field name), and a drop-down without any caption shows no header at all. Column
// settings belong to the combo and survive a requery, a close-and-rerun of the result set and setList()
// with another model, so a window sets them once. The text is kept across those too.
// Text() is what the window stores; Value() is the bound column of the row whose display text the
// text is (null when no row has it).
class MultiColumnCombo : public QComboBox {
    Q_OBJECT
public:
    explicit MultiColumnCombo(const QString& objectName, QWidget* parent = nullptr);

    // Binds the list (nullptr detaches it). Rebinding the same model is allowed and harmless.
    void setList(QAbstractItemModel* list);
    QAbstractItemModel* list() const;

    void setBoundColumn(int column);
    int boundColumn() const { return m_boundColumn; }
    // The column whose text a pick puts into the combo; -1 (the default) means the bound column.
    void setDisplayColumn(int column);
    int displayColumn() const { return m_displayColumn < 0 ? m_boundColumn : m_displayColumn; }

    // The drop-down's columns: widths in pixels.
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const { return m_hidden.value(column, false); }
    void setColumnWidth(int column, int pixels);
    int columnWidth(int column) const;
    void setColumnCaption(int column, const QString& caption);
    QString columnCaption(int column) const;
    // The drop-down list's width; the combo's own width unless set.
    void setDropDownWidth(int pixels) { m_dropDownWidth = pixels; }
    int dropDownWidth() const { return m_dropDownWidth > 0 ? m_dropDownWidth : width(); }

    QString Text() const;
    // Sets the text as code does (the type-ahead runs on it when it is on); emits no signal.
    void setText(const QString& text);
    QVariant Value() const;
    // Shows the display text of the first row whose bound column holds value; empty when none does.
    void setValue(const QVariant& value);
    // The list row whose display text is the text (a picked row first), or -1.
    int rowOfText() const;
    QVariant listValue(int row, int column) const;

    // Code pick lists: complete typed text to the first matching display text, drop characters that
    // match nothing. Its state lives as long as the combo.
    void setTypeAhead(bool on) { m_typeAhead = on; }
    bool typeAhead() const { return m_typeAhead; }
    const typeahead::State& typeAheadState() const { return m_typeAheadState; }

    QTableView* dropDownView() const { return m_view; }

    void showPopup() override;

protected:
    // Arrow keys open the drop-down instead of silently replacing the text; the wheel changes nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

signals:
    // The user picked a row in the drop-down (the text already shows it).
    void picked(int row);
    // The user changed the text by typing, deleting or pasting (after the type-ahead ran).
    void edited(const QString& text);
    // The drop-down is about to open; a handler may rebind the list before it shows.
    void droppingDown();

private:
    struct TextState {
        QString text;
        int selectionStart = -1;
        int selectionLength = 0;
        int cursor = 0;
    };
    TextState saveText() const;
    void restoreText(const TextState& state);
    void applyColumns();
    // After the popup opened: room for the header and the rows, the last shown column filling the width.
    void fitPopup(int lastShown);
    void runTypeAhead();
    // The type-ahead's sorted copy of the display column, made at the first keystroke after the list
    // was bound, rerun or changed.
    const typeahead::CodeIndex& codeIndex();
    void forgetCodeIndex() { m_codeIndexFresh = false; }
    void onActivated(int row);
    void onUserEdit();

    CaptionProxyModel* m_proxy = nullptr;
    QTableView* m_view = nullptr;
    int m_boundColumn = 0;
    int m_displayColumn = -1;
    int m_pickedRow = -1;
    int m_dropDownWidth = 0;
    QHash<int, bool> m_hidden;
    QHash<int, int> m_widths;
    bool m_typeAhead = false;
    typeahead::State m_typeAheadState;
    typeahead::CodeIndex m_codeIndex;
    bool m_codeIndexFresh = false;
    TextState m_heldText;
    int m_holding = 0;
};

} // namespace brevoro
