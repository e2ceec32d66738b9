#pragma once

#include "desktop/lists/ListEditorSpec.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace brevoro {

class BoundGrid;
class DataControl;
class GridHeaderLayout;
class ListGridModel;
class ResultSet;

// One lookup list in a modal window: its rows in the grid `ssugList`, the current row in the record frame
// `fraRecord`, and its commands. An editing list (medications, locations, visit types, allergies,
// physicians) adds, edits and deletes rows; the charging-physician list only hides and shows them.
// Rows are written through the list's shared result set, so every pick list bound to it sees them.
//
// What the user types stays in the boxes until Save writes it: nothing reaches the table or the shared
// result set before then, and Cancel or closing the window drops it.
class frmListEditor : public QDialog {
    Q_OBJECT
public:
    enum Mode { Browse = 0, Edit = 1, Add = 2 };

    explicit frmListEditor(const ListEditorSpec& spec);
    ~frmListEditor() override;

    // True once the window changed stored data (a save, a delete, a hide or a show), also when there was
    // nothing to write. False when ShowForm starts.
    bool RefreshNeeded = false;

    // Rereads the list and shows the window modally over the owner; returns when the window is hidden
    // (Close) or closed. Failures while reading the list reach the caller.
    void ShowForm(QWidget* p_frmOwner);
    // ShowForm without the modal show: rereads the list and binds the window to it.
    void load();

    const ListEditorSpec& spec() const { return m_spec; }
    Mode mode() const { return m_mode; }
    QString layoutFilePath() const;
    ResultSet* list() const;

    // The commands, as the buttons call them.
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdDelete_Click(); // Hide in the charging-physician list
    void cmdShow_Click();
    void cmdClose_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    QPushButton* addButton(const QString& name, const QString& caption);
    void connectCommand(QPushButton* button, void (frmListEditor::*command)());
    void RebindList();
    void SetListEditStatus(int mode);
    // The current row moved: the grid and the boxes show it as stored, and the window is in browse mode.
    void moveComplete();
    void showCurrentRow();
    int shownGridColumn() const;
    void onGridRowActivated(int row);
    void makeDefault(QPushButton* button);
    void setUpGrid();
    void arrange();
    void markHidden(bool hidden);
    QStringList typedTexts() const;
    void reportWriteFailure(const QString& sentence, const QString& procedure,
                            const class BrevoroError& error);

    const ListEditorSpec& m_spec;
    Mode m_mode = Browse;
    bool m_syncingGrid = false;

    DataControl* m_adodcList = nullptr;
    BoundGrid* m_ssugList = nullptr;
    ListGridModel* m_gridModel = nullptr;
    GridHeaderLayout* m_gridLayout = nullptr;
    QFrame* m_fraRecord = nullptr;
    QFrame* m_line1 = nullptr;
    QList<QLabel*> m_labels;
    QList<QLineEdit*> m_boxes;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace brevoro
