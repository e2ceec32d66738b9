#pragma once

#include "desktop/codes/CodeTableDefinition.h"
#include "desktop/core/DataControl.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace brevoro {

class CodeGridModel;
class GridHeaderLayout;
class ResultSet;

// The window design shared by the code tables (CPT, ICD-9, modifiers) and the handheld favourites
// (ICD-9, CPT): a grid of the year's codes over the data control `adodcList`, a record frame with the
// current row's code and description, browse (0), edit (1) and add (2) modes, search and reset, sorting
// by a header click, delete, and, by kind, sending codes to the favourites or the favourites' sync flags.
//
// The record boxes hold the user's change until Save: an added row reaches the table with an insert,
// an edited one with column-wise updates of what changed; Cancel throws the change away.
class CodeTableWindow : public QDialog {
    Q_OBJECT
public:
    explicit CodeTableWindow(const CodeTableDefinition& definition);
    ~CodeTableWindow() override;

    const CodeTableDefinition& definition() const { return m_def; }

    // Prepares the list and shows the window modally over its owner; returns when it hides itself.
    void ShowForm(QWidget* p_frmOwner);
    // ShowForm's loading step without the modal show (tests drive the window after it).
    void prepare();

    bool RefreshNeeded = false;
    // Holds the shown result set while the window is open; the HotSync refresh asks it.
    DataControl adodcList{QStringLiteral("adodcList"), this};

    int mode() const { return m_mode; }
    bool favouritesChanged() const { return m_blnFavoritesChanged; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum Mode { Browse = 0, Edit = 1, Add = 2 };

    void buildControls();
    void RebindList(ResultSet& shown);
    void ReloadList();
    void runListCommand();
    void SetMode(int mode);
    void fillRecordBoxes();
    void moveComplete();
    void arrangeColumns();
    void makeDefault(QPushButton* button);
    void selectActiveRow();

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void save();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdGo_Click();
    void cmdReset_Click();
    void cmdClose_Click();
    void cmdSend_Click();
    void syncSelected(bool on);
    void syncAll(bool on);
    void gridClicked(const QModelIndex& index);
    void headerClicked(int section);
    void currentRowChanged(const QModelIndex& current);

    // The rows selected in the grid, in the grid's order.
    QList<int> selectedRows() const;
    QList<qint64> selectedKeys() const;
    ResultSet* shown() const;
    bool hasRows() const;
    void markChanged();
    // Drops the pending change of the record boxes: an added row disappears, an edited one shows its
    // stored values again.
    void cancelPendingChange();

    const CodeTableDefinition& m_def;
    GridHeaderLayout* m_layout = nullptr;
    CodeGridModel* m_grid = nullptr;
    int m_mode = Browse;
    bool m_blnCodeChanged = false;
    bool m_blnSelectActiveRow = false;
    bool m_blnFavoritesChanged = false;
    bool m_adding = false;
    bool m_filling = false;

    QTableView* ssugList = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSend = nullptr; // code tables with favourites
    QPushButton* cmdSync = nullptr; // favourites
    QPushButton* cmdUnSync = nullptr;
    QPushButton* cmdSyncAll = nullptr;
    QPushButton* cmdUnSyncAll = nullptr;
    QLineEdit* txtYear = nullptr;
    QFrame* fraRecord = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    QCheckBox* chkSync = nullptr;
    QFrame* Line1 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace brevoro
