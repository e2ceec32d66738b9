/*
 * Lets the user step through one patient's visits and view, add, edit or delete the charges of the
 * visit shown. ShowForm loads the visits and the charges before the dialog appears. From then on
 * m_intVisitID says whose charges are read: the navigator's move sets it, ChargesRefreshData runs
 * the list again, and RebindCharge puts the result in the grid. In view mode a row is then shown
 * in the labels, while during an entry followStoredCharge brings in only what the user has not
 * changed. SetChargeEditStatus swaps the labels and the input controls, which share the same
 * places.
 */
#include "desktop/charges/frmCharges.h"

#include "common/ColumnNames.h"
#include "desktop/charges/ChargeEditMerge.h"
#include "desktop/charges/ChargeEntryCheck.h"
#include "desktop/charges/ChargeEntryControls.h"
#include "desktop/charges/ChargeGridLayout.h"
#include "desktop/charges/ChargeListModel.h"
#include "desktop/charges/ChargeWindowTexts.h"
#include "desktop/core/BoundGrid.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/GridHeaderLayout.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/RecordNavigator.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/Twips.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

namespace brevoro {

using charges::kChargeWindowModule;

namespace {

// Colours as the window was designed (0x00BBGGRR): the band under the grid and the field captions.
const QColor kBandBlue(0x00, 0x00, 0xFF);
// QColor takes red, green, blue, so the blue part stands last here, the reverse of the notation
// above.
const QColor kCaptionBlue(0x00, 0x00, 0xC0);

// Places in twips as the window was designed: the captions' room, the entry column, the edit buttons,
// the description boxes and their right edge. The entry row moves right when a caption needs more room.
constexpr int kCaptionWidth = 1800;
constexpr int kEntryLeft = 1860;
// The code box ends at 1860 + 1335 = 3195, which leaves a gap of 45 before the edit button.
constexpr int kEditLeft = 3240;
constexpr int kDescLeft = 3600;
constexpr int kDescRight = 3600 + 6225;
constexpr int kCodeWidth = 1335;

} // namespace

// The grid ends at 2535, just over the top of the blue band that buildWindow places at 2520.
frmCharges::frmCharges() : ChargeWindowBase(QStringLiteral("frmCharges"), twips::rect(0, 0, 9975, 2535)) {
    buildWindow();
    // After a HotSync, while the window shows a charge list.
    onSyncRefresh(this, adodcChargeList, [this] {
        deBrevoroPC& de = deBrevoroPC::instance();
        // The sync may have changed the stored charges, so a list that is still open is closed
        // before it is read again.
        if (de.isOpen(cmd::QueryChargeList))
            de.close(cmd::QueryChargeList);
        ChargesRefreshData(m_intVisitID);
    });
}

frmCharges::~frmCharges() = default;

// index is the caption's slot in lblFieldLabel, 0 to 9, by which nameInputs finds it later; each
// slot is used for one caption. The label starts 30 below the row's top and is 285 high, so it
// ends level with a box 315 high.
QLabel* frmCharges::fieldCaption(int index, const QString& text, int top) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("lblFieldLabel(%1)").arg(index));
    label->setGeometry(twips::rect(0, top + 30, 1800, 285));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kCaptionBlue);
    label->setPalette(palette);
    lblFieldLabel[index] = label;
    return label;
}

QLabel* frmCharges::displayLabel(int index, int top) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label2(%1)").arg(index));
    // Slots 2 to 7 are the code rows, whose description box stays visible in view mode: 1860 +
    // 1700 = 3560 ends just before that box at 3600. The other rows have nothing beside the label
    // and get the full width.
    label->setGeometry(twips::rect(1860, top + 30, index >= 2 && index <= 7 ? 1700 : 7900, 285));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    Label2[index] = label;
    return label;
}

void frmCharges::buildCodeRow(CodeRow& row, int captionIndex, int displayIndex, const QString& comboName,
                              const QString& descName, const QString& buttonName, const QString& tooltip,
                              int top) {
    // The display index also tells the kind of row: 2 is CPT, 3 the modifier, and 4 to 7 the ICD-9
    // codes.
    row.caption = fieldCaption(captionIndex,
                               displayIndex == 3   ? QStringLiteral("Modifier:")
                               : displayIndex == 2 ? QStringLiteral("CPT Code:")
                                                   : QStringLiteral("ICD9 Code:"),
                               top);
    row.combo = new MultiColumnCombo(comboName, this);
    row.combo->setGeometry(twips::rect(kEntryLeft, top, kCodeWidth, 315));
    row.editButton = new QToolButton(this);
    row.editButton->setObjectName(buttonName);
    row.editButton->setIcon(charges::listEditIcon());
    row.editButton->setToolTip(tooltip);
    row.editButton->setAccessibleName(tooltip);
    row.editButton->setGeometry(twips::rect(kEditLeft, top, 255, displayIndex == 3 ? 315 : 300));
    // Hidden until SetChargeEditStatus shows it for an add or an edit.
    row.editButton->hide();
    row.description = new QPlainTextEdit(this);
    row.description->setObjectName(descName);
    row.description->setReadOnly(true);
    row.description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    row.description->setGeometry(twips::rect(kDescLeft, top, kDescRight - kDescLeft, 495));
    row.display = displayLabel(displayIndex, top);
}

// Creates the controls first, then names them, sets the tab order, fills the combos and connects
// the handlers. The later steps use the pointers and the m_codes rows that the earlier ones set,
// so a new control belongs before the call to nameInputs.
void frmCharges::buildWindow() {
    setFixedSize(twips::toPixels(9972), twips::toPixels(8565));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Shape5 = new QFrame(this);
    Shape5->setObjectName(QStringLiteral("Shape5"));
    Shape5->setGeometry(twips::rect(0, 2520, 11175, 465));
    Shape5->setStyleSheet(QStringLiteral("background-color: %1;").arg(kBandBlue.name()));
    Label3 = new QLabel(QStringLiteral("Charge"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twips::rect(120, 2565, 900, 375));
    Label3->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    adodcVisit = new RecordNavigator(QStringLiteral("adodcVisit"), this);
    adodcVisit->setGeometry(twips::rect(1080, 2580, 2640, 330));
    adodcVisit->setAutoFillBackground(true);
    connectHandler(
        adodcVisit, &RecordNavigator::moveComplete, this,
        [this](RecordNavigator::MoveReason reason) { adodcVisit_MoveComplete(int(reason)); },
        QStringLiteral("adodcVisit_MoveComplete"));

    cmdAddCharge =
        addButton(QStringLiteral("cmdAddCharge"), QStringLiteral("Add"), QRect(5520, 2595, 720, 315));
    cmdEditCharge =
        addButton(QStringLiteral("cmdEditCharge"), QStringLiteral("Edit"), QRect(6360, 2595, 720, 315));
    cmdDeleteCharge =
        addButton(QStringLiteral("cmdDeleteCharge"), QStringLiteral("Delete"), QRect(7200, 2595, 720, 315));
    cmdSaveCharge =
        addButton(QStringLiteral("cmdSaveCharge"), QStringLiteral("Save"), QRect(8040, 2595, 840, 315));
    cmdCancelCharge =
        addButton(QStringLiteral("cmdCancelCharge"), QStringLiteral("Cancel"), QRect(9000, 2595, 840, 315));
    cmdSaveCharge->hide();
    cmdCancelCharge->hide();
    makeDefault(cmdEditCharge);

    // Procedure date and charging physician.
    fieldCaption(6, QStringLiteral("Procedure Date:"), 3000);
    pvProcedureDate = new DateEdit(QStringLiteral("pvProcedureDate"), this);
    pvProcedureDate->setGeometry(twips::rect(kEntryLeft, 3000, kCodeWidth, 315));
    cmdProcedureDate = addButton(QStringLiteral("cmdProcedureDate"), QStringLiteral("..."),
                                 QRect(kEditLeft, 3000, 375, 315));
    cmdProcedureDate->setToolTip(QStringLiteral("Pick the procedure date"));
    displayLabel(0, 3000);
    fieldCaption(4, QStringLiteral("Charging Physician:"), 3360);
    ssoledbcboCharging_Physician_Name_NV =
        new MultiColumnCombo(QStringLiteral("ssoledbcboCharging_Physician_Name_NV"), this);
    ssoledbcboCharging_Physician_Name_NV->setGeometry(twips::rect(kEntryLeft, 3360, 3015, 315));
    displayLabel(1, 3360);

    // The attending and responsibility rows stay hidden for the window's life.
    fieldCaption(9, QStringLiteral("Attending Physician:"), 3720)->hide();
    // Created although never seen, because nameInputs below is given the indices 9 and 8 and looks
    // their captions up.
    fieldCaption(8, QStringLiteral("Responsibility:"), 4080)->hide();
    buildHiddenRows(kEntryLeft, 4920);
    // SetChargeEditStatus calls hide on Label2 8 and 9, so these two must exist as well.
    displayLabel(8, 3720)->hide();
    displayLabel(9, 4080)->hide();

    // The code rows, in the places the hidden rows leave.
    const QString icdTip = QStringLiteral("Edit ICD9 List");
    buildCodeRow(m_codes[0], 1, 2, QStringLiteral("ssoledbcboCPT_Code_NV"),
                 QStringLiteral("txtCPT_Description_NV"), QStringLiteral("cmdCPTEdit"),
                 QStringLiteral("Edit CPT List"), 3960);
    buildCodeRow(m_codes[1], 2, 3, QStringLiteral("ssoledbcboModifier_NV"),
                 QStringLiteral("txtModifier_Description_NV"), QStringLiteral("cmdModEdit"),
                 QStringLiteral("Edit Modifier List"), 4560);
    // The captions of the ICD-9 rows take the slots the other rows leave free, so their indices
    // don't run in order, while the display indices do: the third code has caption 5 and label 6.
    const int icdCaptions[] = {0, 3, 5, 7};
    // Rows are 600 apart and a description box is 495 high. The fourth starts at 5160 + 1800 =
    // 6960 and ends at 7455, above the line at 7680.
    for (int i = 0; i < 4; ++i)
        buildCodeRow(m_codes[2 + i], icdCaptions[i], 4 + i,
                     QStringLiteral("ssoledbcboICD9%1_Code_NV").arg(i + 1),
                     QStringLiteral("txtICD9%1_Description_NV").arg(i + 1),
                     QStringLiteral("cmdICD%1Edit").arg(i + 1), icdTip, 5160 + 600 * i);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1(0)"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(QRect(twips::toPixels(37), twips::toPixels(7680) - 1, twips::toPixels(9922 - 37), 2));
    cmdPrint = addButton(QStringLiteral("cmdPrint"), QStringLiteral("Print"), QRect(7560, 7800, 1080, 315));
    cmdClose = addButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), QRect(8760, 7800, 1080, 315));

    // Every input named, and the entry row re-flowed where a caption needs more room.
    nameInputs({6, 4, 9, 8}, kCaptionWidth, kCodeWidth);
    chainCodeBoxesInTabOrder();
    setUpPhysicianCombos();
    // In the order of m_codes, since the loop below pairs the two by index.
    const charges::CodeList lists[] = {charges::cptCodeList(),  charges::modifierCodeList(),
                                       charges::icdCodeList(1), charges::icdCodeList(2),
                                       charges::icdCodeList(3), charges::icdCodeList(4)};
    for (int i = 0; i < int(m_codes.size()); ++i)
        setUpCodeCombo(m_codes[i], lists[i]);

    connectHandler(cmdAddCharge, &QPushButton::clicked, this, &frmCharges::cmdAddCharge_Click,
                   QStringLiteral("cmdAddCharge_Click"));
    connectHandler(cmdEditCharge, &QPushButton::clicked, this, &frmCharges::cmdEditCharge_Click,
                   QStringLiteral("cmdEditCharge_Click"));
    connectHandler(cmdCancelCharge, &QPushButton::clicked, this, &frmCharges::cmdCancelCharge_Click,
                   QStringLiteral("cmdCancelCharge_Click"));
    connectHandler(cmdDeleteCharge, &QPushButton::clicked, this, &frmCharges::cmdDeleteCharge_Click,
                   QStringLiteral("cmdDeleteCharge_Click"));
    connectHandler(cmdSaveCharge, &QPushButton::clicked, this, &frmCharges::cmdSaveCharge_Click,
                   QStringLiteral("cmdSaveCharge"));
    connectHandler(cmdProcedureDate, &QPushButton::clicked, this, &frmCharges::cmdProcedureDate_Click,
                   QStringLiteral("cmdProcedureDate_Click"));
    connectHandler(cmdClose, &QPushButton::clicked, this, &frmCharges::cmdClose_Click,
                   QStringLiteral("cmdClose_Click"));
    connectHandler(cmdPrint, &QPushButton::clicked, this, &frmCharges::cmdPrint_Click,
                   QStringLiteral("cmdPrint_Click"));
    // The handler keeps a reference to its row. That holds because m_codes is a fixed array in the
    // window, so its elements stay in place as long as the window exists.
    for (CodeRow& code : m_codes)
        connectHandler(
            code.editButton, &QToolButton::clicked, this,
            [this, &code] {
                const auto edit = [&] { editCodeList(code.listCommand); };
                // The four ICD-9 buttons share one procedure, which names itself in an error too.
                if (code.listCommand == cmd::ICD9List)
                    passUp(kChargeWindowModule, QStringLiteral("ICD9Edit"), edit);
                else
                    edit();
            },
            code.editButton->objectName() + QStringLiteral("_Click"));

    // The window opens in view mode with nothing shown yet.
    pvProcedureDate->hide();
    cmdProcedureDate->hide();
    ssoledbcboCharging_Physician_Name_NV->hide();
    for (CodeRow& code : m_codes)
        code.combo->hide();
}

void frmCharges::ShowForm(QWidget* p_frmOwner, int p_intRole, qint64 p_intSelectedVisitID,
                          qint64 p_intSelectedPatientID) {
    // Loading comes before the dialog is shown, so the user first sees it with its visit and
    // charges already in place.
    passUp(kChargeWindowModule, QStringLiteral("ShowForm"),
           [&] { load(p_intRole, p_intSelectedVisitID, p_intSelectedPatientID); });
    showModal(*this, p_frmOwner);
}

void frmCharges::load(int p_intRole, qint64 p_intSelectedVisitID, qint64 p_intSelectedPatientID) {
    WaitCursor wait;
    m_intRole = p_intRole;
    m_intVisitID = p_intSelectedVisitID;
    m_lngPatientID = p_intSelectedPatientID;
    // The navigator points at the result set of the previous showing, which is closed below, so it
    // has to let go of it first.
    adodcVisit->unbind();
    bindPickLists();
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(cmd::NumVisits))
        de.close(cmd::NumVisits);
    ResultSet& visits = de.run(cmd::NumVisits, {m_lngPatientID});
    // Binding and positioning can make the navigator report moves. While this flag is set
    // adodcVisit_MoveComplete ignores them, so the charges are read once, at the end of the load,
    // and not at every step.
    m_blnRebinding = true;
    adodcVisit->setRecordset(&visits);
    // The search only goes forward, so it starts at the first row to reach a visit anywhere in the
    // list.
    visits.moveFirst();
    visits.findForward(QStringLiteral("Visit_ID=") + QString::number(m_intVisitID));
    UpdateVisitCaption();
    m_blnRebinding = false;
    // Uses the visit the caller asked for, as stored in m_intVisitID above, and not the row the
    // navigator stands on.
    ChargesRefreshData(p_intSelectedVisitID);
    RefreshNeeded = false;
}

void frmCharges::ChargesRefreshData(qint64 p_intChargeID) {
    // Built before anything can fail, so the error's source names the visit that was asked for,
    // such as "ChargesRefreshData(12,12)".
    const QString call = QStringLiteral("ChargesRefreshData(%1,%2)").arg(m_intVisitID).arg(p_intChargeID);
    deBrevoroPC& de = deBrevoroPC::instance();
    try {
        charges::rerunChargeList(adodcChargeList, m_intVisitID);
        RebindCharge();
    } catch (BrevoroError& e) {
        // An error from RebindCharge has been wrapped there already and is wrapped again here: its
        // source becomes "ChargesRefreshData(12,12).RebindCharge." plus the original source, and
        // its number ends as kChargesRefresh.
        charges::wrapChargeError(e, call, charges::kRefreshErrorHeader, QStringLiteral("Mod: "),
                                 QStringLiteral("ChargesRefreshData"), de.BrevoroConnPC().errors(),
                                 errnum::kChargesRefresh);
        throw;
    }
}

void frmCharges::RebindCharge() {
    deBrevoroPC& de = deBrevoroPC::instance();
    try {
        ResultSet& list = de.rs(cmd::QueryChargeList);
        // The control is bound only when it has no result set yet; later calls keep the binding.
        if (!adodcChargeList.Recordset())
            adodcChargeList.setRecordset(&list);
        showChargeList();
        if (m_intEditMode == ViewMode) {
            // View mode goes to the first charge after every refresh. An empty list passes -1,
            // which empties the row shown and takes the Delete button away.
            chargeRowActivated(m_charges->chargeCount() > 0 ? 0 : -1);
        } else {
            // A refresh from outside while a charge is entered: the grid follows, the entry stays.
            selectChargeRow(m_editChargeId ? m_charges->rowOfCharge(*m_editChargeId) : -1);
            followStoredCharge();
        }
        // Has to follow chargeRowActivated, because SetChargeEditStatus enables Print in view mode
        // without looking at the number of charges. For an empty list this line turns it off
        // again.
        cmdPrint->setEnabled(m_intEditMode == ViewMode && list.isOpen() && list.recordCount() > 0);
    } catch (BrevoroError& e) {
        charges::wrapChargeError(e, QStringLiteral("RebindCharge"), charges::kRebindErrorHeader,
                                 QStringLiteral("Modname: "), QStringLiteral("RebindCharge"),
                                 de.BrevoroConnPC().errors(), charges::kChargesRebindError);
        throw;
    }
}

void frmCharges::UpdateVisitCaption() {
    ResultSet* visits = adodcVisit->Recordset();
    const int count = visits && visits->isOpen() ? visits->recordCount() : 0;
    // The row is counted from 0 and the caption from 1: row 1 of 3 gives "Visit 2 of 3". Before
    // the first or past the last row the position is 0, and the caption is then left empty instead
    // of reading "Visit 0 of 3".
    const int position = count > 0 && !visits->bof() && !visits->eof() ? visits->currentRow() + 1 : 0;
    adodcVisit->setCaption(count > 0 && position == 0 ? QString() : charges::visitCaption(position, count));
}

void frmCharges::adodcVisit_MoveComplete(int reason) {
    if (m_blnRebinding)
        return;
    ResultSet* visits = adodcVisit->Recordset();
    if (!visits)
        return;
    const auto moved = RecordNavigator::MoveReason(reason);
    // Only the user's four moves change the visit. A step beyond either end leaves no row to read,
    // so the window keeps the visit and the charges it has; other reasons are ignored.
    if (moved == RecordNavigator::MoveReason::First || moved == RecordNavigator::MoveReason::Previous) {
        if (visits->bof())
            return;
    } else if (moved == RecordNavigator::MoveReason::Next || moved == RecordNavigator::MoveReason::Last) {
        if (visits->eof())
            return;
    } else {
        return;
    }
    // Set before the refresh, which takes the visit to read from this member and uses its argument
    // for error texts only.
    m_intVisitID = visits->field(col::Visit_ID).toLongLong();
    ChargesRefreshData(m_intVisitID);
    UpdateVisitCaption();
}

// The charge list's move: the window shows that charge in view mode.
void frmCharges::chargeRowActivated(int row) {
    // The labels get the new charge before the view layout makes them visible.
    showChargeRow(row);
    SetChargeEditStatus(ViewMode);
}

// Merges a charge list read again into a running edit, field by field, against m_editBase, the
// values the edit is compared with. Say the base has modifier 5 and the new list 7: if the entry
// still has 5, both entry and base become 7; if the user chose 6, the entry stays 6 and the base
// stays 5, so the difference can still be found at the save.
void frmCharges::followStoredCharge() {
    // A new charge has no stored values to follow, and without a current row there is nothing to
    // compare with. RebindCharge therefore selects the row before it calls this.
    if (m_intEditMode != EditChargeMode || !m_editBase || m_currentRow < 0)
        return;
    // Read once before the loop, as showField changes the controls while it runs.
    const charges::ChargeEntry mine = readEntry();
    const charges::ChargeEntry fresh = entryOfRow(m_currentRow);
    for (const charges::ChargeField field : charges::kChargeFields) {
        if (!charges::sameField(mine, *m_editBase, field))
            continue; // the user's change stays; a save asks where the HotSync changed it too
        showField(fresh, field);
        charges::copyField(*m_editBase, fresh, field);
    }
}

// Lays the window out for a mode: labels, grid and navigator for viewing, input controls with Save
// and Cancel for an add or an edit. Painting is held back meanwhile, so the many changes appear as
// one. Without a result set in adodcChargeList, or for another mode value, the controls stay as
// they are.
void frmCharges::SetChargeEditStatus(int mode) {
    setUpdatesEnabled(false);
    if (adodcChargeList.holdsResultSet() && (mode == ViewMode || mode == AddMode || mode == EditChargeMode)) {
        const int count = m_charges->chargeCount();
        const bool view = mode == ViewMode;
        // Grid and navigator are locked during an entry, so the user can't move to another charge
        // or visit and lose what was typed.
        ssugChargeList->setEnabled(view);
        adodcVisit->setEnabled(view);
        pvProcedureDate->setVisible(!view);
        cmdProcedureDate->setVisible(!view);
        ssoledbcboCharging_Physician_Name_NV->setVisible(!view);
        for (CodeRow& code : m_codes) {
            code.combo->setVisible(!view);
            code.editButton->setVisible(!view);
            if (view)
                code.description->show();
            else if (mode == AddMode)
                code.description->clear();
        }
        for (int i = 0; i <= 7; ++i)
            Label2[i]->setVisible(view);
        Label2[8]->hide();
        Label2[9]->hide();
        cmdAddCharge->setVisible(view);
        cmdEditCharge->setVisible(view);
        // Delete needs a charge to act on, so an empty visit offers only Add and Edit here.
        cmdDeleteCharge->setVisible(view && count > 0);
        cmdSaveCharge->setVisible(!view);
        cmdCancelCharge->setVisible(!view);
        // An entry has to end with Save or Cancel before the Close button works again.
        cmdClose->setEnabled(view);
        cmdPrint->setEnabled(view);
    }
    setUpdatesEnabled(true);
}

} // namespace brevoro
