#pragma once

#include "desktop/codes/CodeTableActions.h"
#include "desktop/codes/CodeTableDefinition.h"
#include "desktop/codes/CodeWindowModes.h"
#include "desktop/core/DataControl.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevoro {

class BoundGrid;
class CodeGridModel;
class GridHeaderLayout;
class ResultSet;

// The window design shared by the code tables (CPT, ICD-9, modifiers) and the handheld favourites
// (ICD-9, CPT): a grid of the year's codes over the data control `adodcList`, a record frame with the
// current row's code and description, browse (0), edit (1) and add (2) modes, search and reset, sorting
// by a header click, delete, and, by kind, sending codes to the favourites or the favourites' sync flags.
//
// The record boxes hold the user's change until Save, which writes it in one transaction: an added row
// with an insert, an edited one with updates of the fields the user changed since Edit, so that what
// someone else (a HotSync) wrote meanwhile into the other fields stays; where both changed one field the
// user is asked first. Cancel throws the change away.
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

    int mode() const { return int(m_mode); }
    bool favouritesChanged() const { return m_blnFavoritesChanged; }

    // After a HotSync: reads the shown rows again and keeps the current row, the mode and what the user
    // typed; fields the user did not change take the fresh values.
    void refreshAfterHotSync();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The title bar's close box: in browse mode it closes the window without Close's step; in edit and
    // add mode it leaves the window open with what the user typed (Close is disabled there too).
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Mode = CodeWindowMode;

    void buildControls();
    void RebindList(ResultSet& shown);
    void ReloadList();
    void runListCommand();
    void SetMode(Mode mode);
    void applyControls();
    void fillRecordBoxes();
    void showEntry(const codes::CodeEntry& entry);
    codes::CodeEntry typedEntry() const;
    void moveComplete();
    void arrangeColumns();
    void makeDefault(QPushButton* button);
    void selectActiveRow();
    // Makes a row current in the list and the grid without the move's return to browse mode.
    void placeCurrentRow(int row);
    void currentRowChanged(int row);
    // The shown rows read again from the database, keeping the current row, the mode and the typed boxes.
    void rereadShownRows();
    void takeFreshValues();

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
    // Closes and runs the list command again and shows the year's whole list (a search result is gone).
    void rerunList();
    void syncSelected(bool on);
    void syncAll(bool on);
    void gridClicked(const QModelIndex& index);
    // Asks before an edit overwrites what someone else wrote into a field meanwhile; false: write nothing.
    bool confirmOverwrites(const codes::CodeEntry& typed);
    void writeEntry(ResultSet& set, const codes::CodeEntry& typed, bool completeCodeTable, bool& completed);

    QList<qint64> selectedKeys() const;
    ResultSet* shown() const;
    bool hasRows() const;
    void markChanged();
    // Drops the pending change of the record boxes: an added row disappears, an edited one shows its
    // stored values again.
    void cancelPendingChange();

    const CodeTableDefinition& m_def;
    GridHeaderLayout* m_layout = nullptr;
    CodeGridModel* m_rows = nullptr;
    Mode m_mode = Mode::Browse;
    CodeWindowSearch m_search = CodeWindowSearch::None;
    bool m_blnCodeChanged = false;
    bool m_blnSelectActiveRow = false;
    bool m_blnFavoritesChanged = false;
    bool m_filling = false; // the boxes are being filled from the list, not typed into
    bool m_placing = false; // the current row is being placed, not moved by the user
    // The edit in progress: the row's key and its values when Edit began (brought up to date with what
    // a HotSync wrote into fields the user has not changed).
    qint64 m_editKey = 0;
    codes::CodeEntry m_started;

    BoundGrid* ssugList = nullptr;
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
    QLabel* lblCode = nullptr;
    QLabel* lblDescription = nullptr;
    QCheckBox* chkSync = nullptr;
    QFrame* Line1 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace brevoro
