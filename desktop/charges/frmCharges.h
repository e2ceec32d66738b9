#pragma once

#include "desktop/charges/ChargeWindowBase.h"

#include <QVariant>

#include <memory>
#include <optional>

class QFrame;

namespace brevoro {

class RecordNavigator;

// The charge window: the charges of one visit in a grid, one charge at a time below it, the visits of
// the same patient stepped through with the visit navigator, and charges added, edited, deleted and
// printed. Opened by the details window's charge button; a HotSync refreshes it through
// ChargesRefreshData.
class frmCharges : public ChargeWindowBase {
    Q_OBJECT
public:
    frmCharges();
    ~frmCharges() override;

    enum EditMode { ViewMode = 0, AddMode = 2, EditChargeMode = 4 };

    // Loads the visits of the patient and the charges of the visit, then shows the window modally over
    // its owner; returns when the window hides itself.
    void ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedVisitID,
                  qint64 p_intSelectedPatientID);
    // ShowForm's steps before the modal show.
    void load(int p_intRole, qint64 p_intSelectedVisitID, qint64 p_intSelectedPatientID);

    // Reads the charge list of m_intVisitID again and shows it. While a charge is being added or edited
    // the grid follows the new list but the entry row and its mode are kept, so a HotSync never takes
    // away what is being typed; while one is edited, each field the user has not changed shows the
    // charge's fresh value. p_intChargeID names the caller's charge in an error's source only.
    void ChargesRefreshData(qint64 p_intChargeID) override;

    // After a code table editor closed: reruns its list command and binds the pick lists that show it
    // again (all four ICD-9 lists for ICD9List); the entry row and the mode stay as they are.
    void reloadCodeList(const QString& listCommand);

private:
    void buildWindow();
    void buildCodeRow(CodeRow& row, int captionIndex, int displayIndex, const QString& comboName,
                      const QString& descName, const QString& buttonName, const QString& tooltip, int top);
    void setUpCodeCombo(CodeRow& row, const charges::CodeList& list);
    void setUpPhysicianCombos();
    // Binds every pick list to its shared list (running a list command that has not run yet).
    void bindPickLists();
    QLabel* fieldCaption(int index, const QString& text, int top);
    QLabel* displayLabel(int index, int top);

    void RebindCharge();
    void UpdateVisitCaption();
    void SetChargeEditStatus(int mode);

    // Handlers.
    void adodcVisit_MoveComplete(int reason);
    void chargeRowActivated(int row) override;
    void cmdAddCharge_Click();
    void cmdEditCharge_Click();
    void cmdCancelCharge_Click();
    void cmdClose_Click();
    void codeRowPicked(CodeRow& row);
    void chargingPhysicianPicked(int listRow);
    void editCodeList(const QString& listCommand);

    void saveCharge() override;
    void wrapSaveError(BrevoroError& error) override;
    // After the list was read again while a charge is edited: fields the user left show the fresh values.
    void followStoredCharge();
    // A save found the edited charge deleted: the entry row is kept for the next Save to add.
    void keepEntryAsNewCharge();

    qint64 m_lngPatientID = 0;
    int m_intRole = 0;
    bool m_blnRebinding = false;
    // The charge being edited (Edit keeps it, so a refresh of the list cannot change which one is saved).
    std::optional<qint64> m_editChargeId;
    // The edited charge as the window last read it: a field of the entry row that still holds its value
    // is one the user has not changed.
    std::unique_ptr<charges::ChargeEntry> m_editBase;

    QFrame* Shape5 = nullptr;
    QLabel* Label3 = nullptr;
    RecordNavigator* adodcVisit = nullptr;
    QPushButton* cmdEditCharge = nullptr;
    QFrame* Line1 = nullptr;
};

} // namespace brevoro
