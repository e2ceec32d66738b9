/*
 * Builds and drives a fixed-size charge window. The constructor creates the widgets once; ShowForm
 * then loads a visit and shows the window modally. ChargesRefreshData reruns the charge list for
 * m_intVisitID, and RebindCharge shows its first charge and goes back to view mode. Value labels
 * and entry boxes lie on the same places, and SetChargeEditStatus decides which set is seen. The
 * code rows in m_codes are shared by the builders, the pick handlers and the mode switch, which
 * reach their widgets and list commands through them.
 */
#include "desktop/charges/frmChargesPemmick.h"

#include "common/ColumnNames.h"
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
#include "desktop/core/Twips.h"
#include "desktop/core/deBrevoroPC.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>

namespace brevoro {

namespace {

const QString kModule = QStringLiteral("frmChargesPemmick");

// Places in twips: the captions' right edge, the status images, the entry column, the edit buttons and
// the description boxes.
constexpr int kCaptionWidth = 1680;
// The columns are chained with gaps of 15 twips, so moving one means moving those after it: the
// status image ends at 1695 + 375 = 2070 and the entry starts at 2085; the code box ends at 3390
// and the edit button starts at 3405; that ends at 3660 and the description starts at 3675. At
// 6345 wide, the description reaches the window's right edge at 10020.
constexpr int kStatusLeft = 1695;
constexpr int kEntryLeft = 2085;
constexpr int kCodeWidth = 1305;
constexpr int kEditLeft = 3405;
constexpr int kDescLeft = 3675;
constexpr int kRowHeight = 315;

// Takes twips, as all the place constants are; the height may be left out for a box of one row.
QRect at(int left, int top, int width, int height = kRowHeight) {
    return twips::rect(left, top, width, height);
}

// The verification pictures: a tick, a cross and three coloured marks, 17 by 17 pixels.
QPixmap verificationPicture(int kind) {
    QPixmap pixmap(17, 17);
    // A new pixmap has undefined contents, so it must be filled before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        painter.setPen(QPen(QColor(0x00, 0x90, 0x00), 2.5));
        painter.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(7, 13), QPointF(14, 4)}));
    } else if (kind == 1) {
        painter.setPen(QPen(QColor(0xD0, 0x00, 0x00), 2.5));
        painter.drawLine(QPointF(4, 4), QPointF(13, 13));
        painter.drawLine(QPointF(13, 4), QPointF(4, 13));
    } else {
        // Kinds 2, 3 and 4 pick colours 0, 1 and 2. A kind outside 0 to 4 would index past the
        // array; the loop in buildPictures stays within it.
        const QColor colours[] = {QColor(0xFF, 0x8C, 0x00), QColor(0xFF, 0xD7, 0x00),
                                  QColor(0x1E, 0x5A, 0xD0)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours[kind - 2]);
        painter.drawEllipse(QRectF(3, 3, 11, 11));
    }
    return pixmap;
}

} // namespace

// The rectangle handed to the base class ends at 2530 twips, just above the button row at 2595; a
// taller one would run into the buttons.
frmChargesPemmick::frmChargesPemmick() : ChargeWindowBase(kModule, at(0, 0, 10020, 2530)) {
    buildWindow();
}

frmChargesPemmick::~frmChargesPemmick() = default;

QPushButton* frmChargesPemmick::button(const QString& name, const QString& text, int left, int top,
                                       int width) {
    // The rectangle goes to addButton in twips, not through at() as in the other helpers.
    return addButton(name, text, QRect(left, top, width, kRowHeight));
}

// The index is both the number in the object name and the slot in lblFieldLabel, so each may be
// used once. The label starts 30 twips lower and is 285 high, which puts its bottom level with an
// entry box of 315.
QLabel* frmChargesPemmick::caption(int index, const QString& text, int top) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("lblFieldLabel(%1)").arg(index));
    label->setGeometry(at(0, top + 30, kCaptionWidth, 285));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblFieldLabel[index] = label;
    return label;
}

// Makes the bold label that shows a stored value in view mode. It lies over the entry box of the
// same row, so only one of the two may be visible at a time. The index is the slot in Label2,
// whose numbers SetChargeEditStatus relies on.
QLabel* frmChargesPemmick::valueLabel(int index, int top, int width) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label2(%1)").arg(index));
    label->setGeometry(at(kEntryLeft, top + 30, width, 285));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    Label2[index] = label;
    return label;
}

void frmChargesPemmick::buildWindow() {
    setFixedSize(twips::toPixels(10020), twips::toPixels(8712));
    buildButtons();
    buildEntryRows();
    buildCodeRows();
    buildPictures();
    // The last two calls deal with the input boxes as a group, so they come after the builders
    // that create them.
    nameInputs({0, 1, 2, 3}, kCaptionWidth, kCodeWidth);
    chainCodeBoxesInTabOrder();
}

void frmChargesPemmick::buildButtons() {
    Label3 = new QLabel(QStringLiteral("Charge"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(at(120, 2595, 900));
    QFont bold = Label3->font();
    bold.setBold(true);
    bold.setPointSize(10);
    Label3->setFont(bold);

    cmdAddCharge = button(QStringLiteral("cmdAddCharge"), QStringLiteral("Add"), 3960, 2595, 840);
    cmdDeleteCharge = button(QStringLiteral("cmdDeleteCharge"), QStringLiteral("Delete"), 4920, 2595, 840);
    cmdSaveCharge = button(QStringLiteral("cmdSaveCharge"), QStringLiteral("Save"), 5880, 2595, 840);
    // "Verify Charge" needs more than the 1140 twips first planned for it: the gaps beside it give the room.
    cmdVerifyCharge =
        button(QStringLiteral("cmdVerifyCharge"), QStringLiteral("Verify Charge"), 6810, 2595, 1245);
    cmdVerifyAll = button(QStringLiteral("cmdVerifyAll"), QStringLiteral("Verify All"), 8115, 2595, 900);
    cmdCancelCharge = button(QStringLiteral("cmdCancelCharge"), QStringLiteral("Cancel"), 9120, 2595, 840);
    // Save and Cancel belong to adding; the window starts out in view mode.
    cmdSaveCharge->hide();
    cmdCancelCharge->hide();
    makeDefault(cmdAddCharge);
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("Print"), 7560, 8280, 1080);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Close"), 8760, 8280, 1080);

    // Verify Charge and Verify All have nothing to do yet: they are not connected.
    connectHandler(cmdAddCharge, &QPushButton::clicked, this, &frmChargesPemmick::cmdAddCharge_Click,
                   QStringLiteral("cmdAddCharge_Click"));
    connectHandler(cmdCancelCharge, &QPushButton::clicked, this, &frmChargesPemmick::cmdCancelCharge_Click,
                   QStringLiteral("cmdCancelCharge_Click"));
    connectHandler(cmdDeleteCharge, &QPushButton::clicked, this, &frmChargesPemmick::cmdDeleteCharge_Click,
                   QStringLiteral("cmdDeleteCharge_Click"));
    connectHandler(cmdSaveCharge, &QPushButton::clicked, this, &frmChargesPemmick::cmdSaveCharge_Click,
                   QStringLiteral("cmdSaveCharge"));
    connectHandler(cmdPrint, &QPushButton::clicked, this, &frmChargesPemmick::cmdPrint_Click,
                   QStringLiteral("cmdPrint_Click"));
    // Hiding destroys nothing: the widgets stay as built, and the next ShowForm loads the visit
    // afresh.
    connectHandler(cmdClose, &QPushButton::clicked, this, &QWidget::hide, QStringLiteral("cmdClose_Click"));
}

void frmChargesPemmick::buildEntryRows() {
    caption(0, QStringLiteral("Procedure Date:"), 3000);
    pvProcedureDate = new DateEdit(QStringLiteral("pvProcedureDate"), this);
    pvProcedureDate->setGeometry(at(kEntryLeft, 3000, kCodeWidth));
    cmdProcedureDate =
        button(QStringLiteral("cmdProcedureDate"), QStringLiteral("..."), kEditLeft, 3000, 375);
    // Shares its place with the date box; the button beside the box is shown and hidden along with
    // it.
    valueLabel(0, 3000, kCodeWidth);
    connectHandler(cmdProcedureDate, &QPushButton::clicked, this, &frmChargesPemmick::cmdProcedureDate_Click,
                   QStringLiteral("cmdProcedureDate_Click"));

    caption(1, QStringLiteral("Charging Physician:"), 3360);
    ssoledbcboCharging_Physician_Name_NV =
        new MultiColumnCombo(QStringLiteral("ssoledbcboCharging_Physician_Name_NV"), this);
    ssoledbcboCharging_Physician_Name_NV->setGeometry(at(kEntryLeft, 3360, 3015));
    // The value is the user name itself: a pick shows it and a save stores it.
    charges::setUpUserNamePickList(*ssoledbcboCharging_Physician_Name_NV, 1);
    valueLabel(1, 3360, 3015);

    // The attending and responsibility rows are never shown: a save stores neither.
    caption(2, QStringLiteral("Attending Physician:"), 3720)->hide();
    caption(3, QStringLiteral("Responsibility:"), 4080)->hide();
    buildHiddenRows(kEntryLeft, 5000);
    // Slots 8 and 9 follow the code rows' slots 2 to 7. SetChargeEditStatus leaves these two out
    // by number, so renumbering them here without changing it there would make them appear in view
    // mode.
    valueLabel(8, 3720, 3015)->hide();
    valueLabel(9, 4080, 3015)->hide();
}

void frmChargesPemmick::buildCodeRows() {
    // Holds the names and texts of the two rows that do not follow a pattern; those of the ICD-9
    // rows are made from their slot number.
    struct Spec {
        const char* combo;
        const char* description;
        const char* editButton;
        const char* status;
        const char* caption;
        const char* tooltip;
    };
    const Spec specs[] = {
        {"ssoledbcboCPT_Code_NV", "txtCPT_Description_NV", "cmdCPTEdit", "imgCPTStatus",
         "CPT Code:", "Edit CPT List"},
        {"ssoledbcboModifier_NV", "txtModifier_Description_NV", "cmdModEdit", "imgModifierStatus",
         "Modifier:", "Edit Modifier List"},
    };
    for (int i = 0; i < int(m_codes.size()); ++i) {
        CodeRow& row = m_codes[i];
        // Rows are 600 twips apart: row 0 is at 4560 and row 5 at 7560. A description is 495 high,
        // so the last one ends at 8055, clear of the Print and Close buttons at 8280.
        const int top = 4560 + 600 * i;
        const int slot = i - 1; // the ICD-9 slot of rows 2 to 5
        const bool icd = i >= 2;
        const auto name = [&](const char* fixed, const QString& icdName) {
            return icd ? icdName : QString::fromLatin1(fixed);
        };
        // For an ICD-9 row the index 0 only keeps the access inside the array: the names, caption
        // and tooltip each take their ICD-9 text instead of the entry's. Any further use of spec
        // needs the same choice.
        const Spec& spec = specs[icd ? 0 : i];
        // Captions 0 to 3 are taken by the rows above, so the code rows use 4 to 9.
        row.caption =
            caption(4 + i, icd ? QStringLiteral("ICD9 Code:") : QString::fromLatin1(spec.caption), top);
        row.status = new QLabel(this);
        row.status->setObjectName(name(spec.status, QStringLiteral("imgICD%1Status").arg(slot)));
        row.status->setGeometry(at(kStatusLeft, top, 375, 375));
        row.combo = new MultiColumnCombo(
            name(spec.combo, QStringLiteral("ssoledbcboICD9%1_Code_NV").arg(slot)), this);
        row.combo->setGeometry(at(kEntryLeft, top, kCodeWidth));
        // The box and its edit button stay hidden until adding starts; the description is visible
        // in both modes.
        row.combo->hide();
        row.editButton = new QToolButton(this);
        row.editButton->setObjectName(name(spec.editButton, QStringLiteral("cmdICD%1Edit").arg(slot)));
        row.editButton->setIcon(charges::listEditIcon());
        row.editButton->setToolTip(icd ? QStringLiteral("Edit ICD9 List")
                                       : QString::fromLatin1(spec.tooltip));
        // The button shows only an icon, so a screen reader needs this text to announce it.
        row.editButton->setAccessibleName(row.editButton->toolTip());
        row.editButton->setGeometry(at(kEditLeft, top, 255, 300));
        row.editButton->hide();
        row.description = new QPlainTextEdit(this);
        row.description->setObjectName(
            name(spec.description, QStringLiteral("txtICD9%1_Description_NV").arg(slot)));
        row.description->setReadOnly(true);
        row.description->setGeometry(at(kDescLeft, top, 6345, 495));
        // Row 0 gets label 2 and row 5 label 7, after the date and physician labels 0 and 1.
        row.display = valueLabel(2 + i, top, kCodeWidth);
    }

    // Matched to m_codes by position, so the order must be that of the rows built above, and a
    // further row needs a further entry here.
    const charges::CodeList lists[] = {charges::cptCodeList(),  charges::modifierCodeList(),
                                       charges::icdCodeList(1), charges::icdCodeList(2),
                                       charges::icdCodeList(3), charges::icdCodeList(4)};
    for (int i = 0; i < int(m_codes.size()); ++i) {
        // Replaces only the CodeList part of the row; the widgets just created are kept.
        static_cast<charges::CodeList&>(m_codes[i]) = lists[i];
        charges::setUpCodePickList(*m_codes[i].combo, lists[i].numberCaption, lists[i].descCaption);
    }

    // Each handler captures the element of m_codes itself, not a copy, so it sees the row's
    // current commands and widgets. The elements must therefore keep their addresses for as long
    // as the window lives.
    for (CodeRow& row : m_codes) {
        connectHandler(
            row.combo, &MultiColumnCombo::picked, this,
            [&row] { charges::showPickedCodeDescription(*row.combo, row.descCommand, *row.description); },
            row.combo->objectName() + QStringLiteral("_Click"));
        connectHandler(
            row.editButton, &QToolButton::clicked, this,
            [this, &row] {
                charges::editCodeTable(this, row.listCommand);
                // Binds every row that uses this command again, not just the one whose button was
                // clicked, since the ICD-9 rows share a list.
                reattach(row.listCommand);
            },
            row.editButton->objectName() + QStringLiteral("_Click"));
    }
}

void frmChargesPemmick::buildPictures() {
    // The order is that of verificationPicture's kinds: 0 is the tick, 1 the cross, 2 to 4 the
    // coloured marks.
    const char* names[] = {"imgValid", "imgInValid", "imgOrange", "imgYellow", "imgBlue"};
    for (int kind = 0; kind < 5; ++kind) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QString::fromLatin1(names[kind]));
        picture->setPixmap(verificationPicture(kind));
        picture->setGeometry(at(5400 + 360 * kind, 4080, 255, 255));
        // Pictures for the status images once charges are verified; nothing shows them yet.
        picture->hide();
    }
}

// The role and the patient are not used; the visit alone decides what is shown. Loading comes
// first, so the window opens already filled, and only the loading runs inside passUp, not the time
// the window is open.
void frmChargesPemmick::ShowForm(QWidget* p_frmOwner, int /*p_intRole*/, qint64 p_intSelectedVisitID,
                                 qint64 /*p_intSelectedPatientID*/) {
    passUp(kModule, QStringLiteral("ShowForm"), [&] { load(p_intSelectedVisitID); });
    showModal(*this, p_frmOwner);
}

void frmChargesPemmick::load(qint64 p_intSelectedVisitID) {
    WaitCursor wait;
    // Must be set before the refresh below, which takes the visit from this member and not from
    // its argument.
    m_intVisitID = p_intSelectedVisitID;
    // The pick lists show the shared lists; the charging physicians are the names not hidden.
    ssoledbcboCharging_Physician_Name_NV->setList(&charges::sharedList(cmd::Usernames));
    for (CodeRow& row : m_codes)
        row.combo->setList(&charges::sharedList(row.listCommand));
    ChargesRefreshData(p_intSelectedVisitID);
    // Cleared only once the refresh has succeeded; if it throws, the flag keeps its value.
    RefreshNeeded = false;
}

// Takes the list the command holds now without running it, so whoever calls this must have had the
// command rerun already if its table changed.
void frmChargesPemmick::reattach(const QString& listCommand) {
    ResultSet& list = deBrevoroPC::instance().rs(listCommand);
    for (CodeRow& row : m_codes)
        if (row.listCommand == listCommand)
            row.combo->setList(&list);
}

// Reads the visit's charges again and ends at the first one, whichever was shown before;
// p_intChargeID is not looked up and goes only into the error's source.
void frmChargesPemmick::ChargesRefreshData(qint64 p_intChargeID) {
    // Made before the try block so that the handler can use it: visit 12 and charge 40 give
    // "ChargesRefreshData(12,40)".
    const QString call = QStringLiteral("ChargesRefreshData(%1,%2)").arg(m_intVisitID).arg(p_intChargeID);
    try {
        charges::rerunChargeList(adodcChargeList, m_intVisitID);
        RebindCharge();
    } catch (BrevoroError& e) {
        wrapForMethod(e, call, charges::kRefreshErrorHeader, deBrevoroPC::instance().BrevoroConnPC().errors(),
                      {}, errnum::kChargesRefresh);
        // Rethrows the same object, so the caller gets the error with what was added to it here.
        throw;
    }
}

void frmChargesPemmick::RebindCharge() {
    try {
        const ResultSet& list = deBrevoroPC::instance().rs(cmd::QueryChargeList);
        cmdPrint->setEnabled(list.isOpen() && list.recordCount() > 0);
        // Comes before the charge count is asked for, so that the count is that of the list just
        // read.
        showChargeList();
        // Binding moves the list to its first charge, which puts the window in view.
        showChargeRow(m_charges->chargeCount() > 0 ? 0 : -1);
        // Comes last because the Delete and Print buttons depend on the number of charges now in
        // the grid.
        SetChargeEditStatus(ViewMode);
    } catch (BrevoroError& e) {
        // ChargesRefreshData catches this error again and wraps it a second time under its own
        // name.
        wrapForMethod(e, QStringLiteral("RebindCharge"), charges::kRebindErrorHeader,
                      deBrevoroPC::instance().BrevoroConnPC().errors(), {}, charges::kChargesRebindError);
        throw;
    }
}

// A row activated by mouse or keyboard becomes the charge shown, in view.
void frmChargesPemmick::chargeRowActivated(int row) {
    // Activating the charge already shown does nothing. RebindCharge calls showChargeRow directly
    // instead of coming through here, because after a refresh row 0 has to be shown again even
    // when it was the current row.
    if (row < 0 || row == m_currentRow)
        return;
    showChargeRow(row);
    SetChargeEditStatus(ViewMode);
}

// Switches the window between viewing and adding by showing one set of widgets and hiding the
// other. Painting is held back meanwhile, so the change appears in one step.
void frmChargesPemmick::SetChargeEditStatus(int mode) {
    setUpdatesEnabled(false);
    // Without a result set, or in a mode other than these two, every widget keeps its state.
    if (adodcChargeList.holdsResultSet() && (mode == ViewMode || mode == AddMode)) {
        const bool view = mode == ViewMode;
        // While a charge is being added the grid is disabled, so the user cannot move to another
        // row and drop out of the entry.
        ssugChargeList->setEnabled(view);
        for (QWidget* entry : std::initializer_list<QWidget*>{pvProcedureDate, cmdProcedureDate,
                                                              ssoledbcboCharging_Physician_Name_NV})
            entry->setVisible(!view);
        for (CodeRow& code : m_codes) {
            code.combo->setVisible(!view);
            code.editButton->setVisible(!view);
            // The text still describes the charge viewed before, whose codes are not those of the
            // new one.
            if (!view)
                code.description->clear();
        }
        // Labels 8 and 9 belong to the attending and responsibility rows, which stay hidden in
        // both modes.
        for (int i = 0; i < int(Label2.size()); ++i)
            Label2[i]->setVisible(view && i != 8 && i != 9);
        cmdAddCharge->setVisible(view);
        // In view mode an empty list leaves Add and Close usable, hides Delete and disables Print;
        // with one charge or more all four are available. While adding, Save and Cancel take over
        // and Close is disabled, so its button cannot discard an entry.
        cmdDeleteCharge->setVisible(view && m_charges->chargeCount() > 0);
        cmdSaveCharge->setVisible(!view);
        cmdCancelCharge->setVisible(!view);
        cmdClose->setEnabled(view);
        // An empty list has no charge report to print.
        cmdPrint->setEnabled(view && m_charges->chargeCount() > 0);
    }
    // Has to be reached on every path: an early return added above would leave the window no
    // longer repainting.
    setUpdatesEnabled(true);
}

} // namespace brevoro
