// The details window's controls and their places: the patient area, the visit area and the button row.
#include "desktop/details/frmDetails.h"

#include "common/ColumnNames.h"
#include "common/Schema.h"
#include "desktop/core/HandlerConnector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevoro {

namespace {
// Display labels of the single-line fields, by index: 0..7 the patient's, 8..14 the visit's.
constexpr int kLabelCount = 15;

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. For push buttons the name is also the key under which they go into m_buttons.
template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The typing limit comes from the schema's length for the column, so the field cannot take more
// text than the column holds. A length of zero or less leaves Qt's own default limit in place.
QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& table, const QString& column) {
    auto* edit = named(new QLineEdit(parent), name);
    if (const int length = schema::maxLength(table, column); length > 0)
        edit->setMaxLength(length);
    return edit;
}

QPlainTextEdit* memo(QWidget* parent, const QString& name) {
    auto* edit = named(new QPlainTextEdit(parent), name);
    // Tab moves on to the next field as in the single-line inputs; by default a QPlainTextEdit
    // would insert a tab character and hold the keyboard user in the box.
    edit->setTabChangesFocus(true);
    return edit;
}

QLabel* caption(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// Gives an input the name a person would say, its caption: as its accessible name, to the edit part of a
// combo and the text part of a date box too (a screen reader speaks them on their own), and the caption
// label names it as its buddy.
void nameInput(QWidget* input, const QString& name, QLabel* label = nullptr) {
    input->setAccessibleName(name);
    // lineEdit() is null for a combo that is not editable, and then the name set on the combo
    // itself is enough.
    if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
    if (auto* date = qobject_cast<DateEdit*>(input))
        date->setSpokenName(name);
    if (label)
        label->setBuddy(input);
}

// The "..." or picture button beside a field.
QPushButton* sideButton(QWidget* parent, const QString& name, const QString& text, const QString& tip = {}) {
    auto* b = named(new QPushButton(text, parent), name);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // this small button instead of the window's chosen default.
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    // The tip doubles as the accessible name because the button's text is either "..." or empty
    // with an icon, which tells a screen reader nothing useful.
    if (!tip.isEmpty()) {
        b->setToolTip(tip);
        b->setAccessibleName(tip);
    }
    return b;
}

// A field's cell: its display label and its edit control (with its side button) on the same spot.
QWidget* fieldCell(QWidget* parent, QLabel* label, QWidget* edit, QWidget* side = nullptr) {
    auto* cell = new QWidget(parent);
    auto* stack = new QGridLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    // The label goes in first and spans the side button's column too, so it can cover the whole
    // cell. The edit and its button are added after it and therefore lie above it when all are
    // visible. For DOB the label takes columns 0 and 1, the date box column 0 and the "..." button
    // column 1.
    stack->addWidget(label, 0, 0, 1, side ? 2 : 1);
    stack->addWidget(edit, 0, 0);
    if (side)
        stack->addWidget(side, 0, 1);
    // Extra width goes to the field; the side button keeps its fixed 28 pixels.
    stack->setColumnStretch(0, 1);
    label->setFrameShape(QFrame::StyledPanel);
    // The label is at least as tall as the edit, so the row does not shrink when the label is
    // shown in the edit's place.
    label->setMinimumHeight(edit->sizeHint().height());
    return cell;
}
// A record area's top line: its navigator (and the attachment picture), the "Inactive" box and the stamp.
QHBoxLayout* recordHeader(QWidget* area, QWidget* navigator, QWidget* picture, QCheckBox* inactive,
                          QLabel* inactiveCaption, QLabel* stamp) {
    // The layout is made without a parent; the caller hands it to its grid with addLayout, which
    // takes ownership. A null picture is skipped, as in the patient area, which has no attachment.
    auto* top = new QHBoxLayout;
    navigator->setMinimumWidth(220);
    top->addWidget(navigator);
    if (picture)
        top->addWidget(picture);
    // The stretch keeps the navigator and the picture at the left and pushes the check box and the
    // time stamp to the right edge.
    top->addStretch(1);
    top->addWidget(inactive);
    top->addWidget(inactiveCaption);
    top->addSpacing(16);
    top->addWidget(caption(area, QStringLiteral("Last Update:")));
    top->addWidget(stamp);
    return top;
}
} // namespace

void frmDetails::buildControls() {
    setObjectName(QStringLiteral("frmDetails"));
    setWindowTitle(QStringLiteral("Details"));
    // The labels must exist before the areas are built, because both areas index m_label7 while
    // placing their fields. They start as children of the window and move into their cells when
    // fieldCell adds them to its layout.
    for (int i = 0; i < kLabelCount; ++i)
        m_label7.append(named(new QLabel(this), QStringLiteral("Label7_%1").arg(i)));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildPatientArea());
    // The visit area alone has a stretch factor, so extra window height goes to it and its memo
    // boxes, while the patient area and the button row keep their natural height.
    layout->addWidget(buildVisitArea(), 1);
    layout->addWidget(buildButtonRow());
    resize(760, 640);
}

// Fills a four-column grid: the header in row 0, caption and field row pairs in rows 1 to 4,
// allergies beside the charging physician in rows 5 and 6, and the commands in row 7. A new field
// has to respect these row numbers, since two items in one grid cell would overlap.
QWidget* frmDetails::buildPatientArea() {
    auto* area = named(new QGroupBox(QStringLiteral("Patient"), this), QStringLiteral("fraPatient"));
    auto* grid = new QGridLayout(area);

    m_chkPatient_Inactive_BT = named(new QCheckBox(area), QStringLiteral("chkPatient_Inactive_BT"));
    m_label8 = named(new QLabel(QStringLiteral("Inactive"), area), QStringLiteral("Label8"));
    m_lblPatient_Last_Update_DT = named(new QLabel(area), QStringLiteral("lblPatient_Last_Update_DT"));
    m_adodcPatientList = new RecordNavigator(QStringLiteral("adodcPatientList"), area);
    grid->addLayout(recordHeader(area, m_adodcPatientList, nullptr, m_chkPatient_Inactive_BT, m_label8,
                                 m_lblPatient_Last_Update_DT),
                    0, 0, 1, 4);

    // The line edits below take their length limits from this table, so each column must belong to
    // it.
    const QString P = tbl::Patient_T;
    m_txtLast_Name_NV = lineEdit(area, QStringLiteral("txtLast_Name_NV"), P, col::Last_Name_NV);
    m_txtFirst_Name_NV = lineEdit(area, QStringLiteral("txtFirst_Name_NV"), P, col::First_Name_NV);
    m_txtPatient_Account_NV =
        lineEdit(area, QStringLiteral("txtPatient_Account_NV"), P, col::Patient_Account_NV);
    m_ssoledbcboGender_CH = new MultiColumnCombo(QStringLiteral("ssoledbcboGender_CH"), area);
    m_pvDOB = new DateEdit(QStringLiteral("pvDOB"), area);
    m_txtPhone_NV = lineEdit(area, QStringLiteral("txtPhone_NV"), P, col::Phone_NV);
    m_SSOleDBComboPhysician = new MultiColumnCombo(QStringLiteral("SSOleDBComboPhysician"), area);
    m_ssoledbcboChargingPhysician = new MultiColumnCombo(QStringLiteral("ssoledbcboChargingPhysician"), area);
    m_txtAllergies_NT = memo(area, QStringLiteral("txtAllergies_NT"));

    auto* cmdDOB =
        sideButton(area, QStringLiteral("cmdDOB"), QStringLiteral("..."), QStringLiteral("Choose the DOB"));
    auto* cmdPhysicianEdit = sideButton(area, QStringLiteral("cmdPhysicianEdit"), QString(),
                                        QStringLiteral("Edit Referring Physician List"));
    auto* cmdAddAllergy =
        named(new QPushButton(QStringLiteral("Add"), area), QStringLiteral("cmdAddAllergy"));
    cmdAddAllergy->setAutoDefault(false);
    // Registering the buttons under their object names lets connectHandlers and the handlers find
    // them through button(). A button left out of m_buttons could not be looked up that way.
    for (QPushButton* b : {cmdDOB, cmdPhysicianEdit, cmdAddAllergy})
        m_buttons.insert(b->objectName(), b);
    cmdPhysicianEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    // Puts the caption at the given row and the field's cell in the row below, and ties the two
    // together for screen readers. place(3, 1, "DOB", ...) sets the caption in row 3 and the date
    // box with its button in row 4, both in column 1. Calls in the same column must therefore be
    // two rows apart.
    auto place = [&](int row, int column, const QString& text, QLabel* display, QWidget* input,
                     QWidget* side = nullptr) {
        QLabel* label = caption(area, text);
        nameInput(input, text, label);
        grid->addWidget(label, row, column);
        grid->addWidget(fieldCell(area, display, input, side), row + 1, column);
    };
    // The m_label7 index belongs to the field and not to its position on screen: Patient Acct uses
    // index 0 but stands in the third column. Moving a field in the grid must leave its index
    // unchanged.
    place(1, 0, QStringLiteral("Last Name"), m_label7[1], m_txtLast_Name_NV);
    place(1, 1, QStringLiteral("First Name"), m_label7[2], m_txtFirst_Name_NV);
    place(1, 2, QStringLiteral("Patient Acct"), m_label7[0], m_txtPatient_Account_NV);
    place(3, 0, QStringLiteral("Gender"), m_label7[3], m_ssoledbcboGender_CH);
    place(3, 1, QStringLiteral("DOB"), m_label7[4], m_pvDOB, cmdDOB);
    place(3, 2, QStringLiteral("Phone"), m_label7[5], m_txtPhone_NV);
    place(3, 3, QStringLiteral("PCP"), m_label7[6], m_SSOleDBComboPhysician, cmdPhysicianEdit);

    // Allergies has no display label in m_label7 and no fieldCell; the memo goes straight into the
    // grid. Its head line holds the caption and the Add button, with a stretch that keeps them
    // together at the left.
    auto* allergyHead = new QHBoxLayout;
    QLabel* allergies = caption(area, QStringLiteral("Allergies"));
    nameInput(m_txtAllergies_NT, allergies->text(), allergies);
    allergyHead->addWidget(allergies);
    allergyHead->addWidget(cmdAddAllergy);
    allergyHead->addStretch(1);
    grid->addLayout(allergyHead, 5, 0, 1, 3);
    m_txtAllergies_NT->setFixedHeight(48);
    grid->addWidget(m_txtAllergies_NT, 6, 0, 1, 3);
    QLabel* charging = caption(area, QStringLiteral("Charging Physician"));
    nameInput(m_ssoledbcboChargingPhysician, charging->text(), charging);
    grid->addWidget(charging, 5, 3);
    // This cell shares row 6 with the 48-pixel allergies box. Aligning it to the top keeps the
    // combo at its own height, directly under its caption, instead of stretching it to fill the
    // row.
    grid->addWidget(fieldCell(area, m_label7[7], m_ssoledbcboChargingPhysician), 6, 3, Qt::AlignTop);
    // Both areas show a box captioned "Inactive", so the spoken names say which record each one
    // belongs to.
    nameInput(m_chkPatient_Inactive_BT, QStringLiteral("Patient Inactive"), m_label8);
    grid->addLayout(commandRow(area, {{"cmdAddPatient", "Add PT"},
                                      {"cmdSavePatient", "Save PT"},
                                      {"cmdDeletePatient", "Delete PT"},
                                      {"cmdCancelPatient", "Cancel"},
                                      {nullptr, nullptr}}),
                    7, 0, 1, 4);
    // Equal stretch makes the four columns share the width evenly, so wide content in one does not
    // take the growth from the others.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    return area;
}

// Uses the same scheme of caption and field rows as the patient area, in this order: header in row
// 0, four fields in rows 1 and 2, a nested grid of three fields in rows 3 and 4, medications in
// rows 5 and 6, two memos in rows 7 to 10 and the commands in row 11.
QWidget* frmDetails::buildVisitArea() {
    auto* area = named(new QGroupBox(QStringLiteral("Visits"), this), QStringLiteral("fraVisit"));
    auto* grid = new QGridLayout(area);

    m_chkVisit_Inactive_BT = named(new QCheckBox(area), QStringLiteral("chkVisit_Inactive_BT"));
    m_label9 = named(new QLabel(QStringLiteral("Inactive"), area), QStringLiteral("Label9"));
    m_lblVisit_Last_Update_DT = named(new QLabel(area), QStringLiteral("lblVisit_Last_Update_DT"));
    m_adodcVisitList = new RecordNavigator(QStringLiteral("adodcVisitList"), area);
    // The picture is a tool button, so it can be clicked and reached by assistive tools.
    // showAttachment decides whether it is visible.
    m_imgAttachment = named(new QToolButton(area), QStringLiteral("imgAttachment"));
    m_imgAttachment->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_imgAttachment->setAutoRaise(true);
    m_imgAttachment->setToolTip(QStringLiteral("Open the attached file"));
    // The button has an icon and no text, so the tip is reused as its spoken name.
    m_imgAttachment->setAccessibleName(m_imgAttachment->toolTip());
    grid->addLayout(recordHeader(area, m_adodcVisitList, m_imgAttachment, m_chkVisit_Inactive_BT, m_label9,
                                 m_lblVisit_Last_Update_DT),
                    0, 0, 1, 4);

    const QString V = tbl::Visit_T;
    m_ssoledbcboLocation_NV = new MultiColumnCombo(QStringLiteral("ssoledbcboLocation_NV"), area);
    m_txtRoom_Number_NV = lineEdit(area, QStringLiteral("txtRoom_Number_NV"), V, col::Room_NV);
    m_pvDOA = new DateEdit(QStringLiteral("pvDOA"), area);
    m_pvDischargeDate = new DateEdit(QStringLiteral("pvDischargeDate"), area);
    m_ssoledbcboVisit_Type_NV = new MultiColumnCombo(QStringLiteral("ssoledbcboVisit_Type_NV"), area);
    m_SSOleDBComboReferingPhysician =
        new MultiColumnCombo(QStringLiteral("SSOleDBComboReferingPhysician"), area);
    m_SSOleDBComboAssisting = new MultiColumnCombo(QStringLiteral("SSOleDBComboAssisting"), area);
    m_txtMedication_NT = memo(area, QStringLiteral("txtMedication_NT"));
    m_txtChief_Complaint_NT = memo(area, QStringLiteral("txtChief_Complaint_NT"));
    m_txtNotes_NT = memo(area, QStringLiteral("txtNotes_NT"));

    // One icon serves the four list buttons of this area. They are created with empty text, so the
    // icon is all they show and their tips supply the accessible names.
    const QIcon listIcon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    auto* cmdLocationEdit =
        sideButton(area, QStringLiteral("cmdLocationEdit"), QString(), QStringLiteral("Edit Location List"));
    auto* cmdVisitTypeEdit = sideButton(area, QStringLiteral("cmdVisitTypeEdit"), QString(),
                                        QStringLiteral("Edit Visit Type List"));
    auto* cmdReferringPhyEdit = sideButton(area, QStringLiteral("cmdReferringPhyEdit"), QString(),
                                           QStringLiteral("Edit Referring Physician List"));
    auto* cmdAssistingEdit = sideButton(area, QStringLiteral("cmdAssistingEdit"), QString(),
                                        QStringLiteral("Edit Referring Physician List"));
    for (QPushButton* b : {cmdLocationEdit, cmdVisitTypeEdit, cmdReferringPhyEdit, cmdAssistingEdit}) {
        b->setIcon(listIcon);
        m_buttons.insert(b->objectName(), b);
    }
    auto* cmdDOA =
        sideButton(area, QStringLiteral("cmdDOA"), QStringLiteral("..."), QStringLiteral("Choose the DOA"));
    auto* cmdDischargeDate = sideButton(area, QStringLiteral("cmdDischargeDate"), QStringLiteral("..."),
                                        QStringLiteral("Choose the Discharge Date"));
    // Built without sideButton, which would fix the width at 28 pixels and leave little room for
    // the word "Add". Auto-default is switched off here for the same reason as there.
    auto* cmdAddMedication =
        named(new QPushButton(QStringLiteral("Add"), area), QStringLiteral("cmdAddMedication"));
    cmdAddMedication->setAutoDefault(false);
    for (QPushButton* b : {cmdDOA, cmdDischargeDate, cmdAddMedication})
        m_buttons.insert(b->objectName(), b);

    // Works like the patient area's helper, with the target grid as an extra argument because the
    // fields go into two grids. Rows and columns count within that grid: place(third, 0, 2,
    // "Assistant", ...) uses rows 0 and 1 of the nested grid, which lie inside rows 3 and 4 of the
    // outer one.
    auto place = [&](QGridLayout* in, int row, int column, const QString& text, QLabel* display,
                     QWidget* input, QWidget* side) {
        QLabel* label = caption(area, text);
        nameInput(input, text, label);
        in->addWidget(label, row, column);
        in->addWidget(fieldCell(area, display, input, side), row + 1, column);
    };
    place(grid, 1, 0, QStringLiteral("Location"), m_label7[8], m_ssoledbcboLocation_NV, cmdLocationEdit);
    place(grid, 1, 1, QStringLiteral("Room Num"), m_label7[9], m_txtRoom_Number_NV, nullptr);
    place(grid, 1, 2, QStringLiteral("DOA"), m_label7[10], m_pvDOA, cmdDOA);
    place(grid, 1, 3, QStringLiteral("Discharge Date"), m_label7[11], m_pvDischargeDate, cmdDischargeDate);
    // Three fields share the row's width, so that a long physician name is not cut.
    auto* third = new QGridLayout;
    // The nested grid spans two rows and all four columns of the outer grid, so its three columns
    // need not line up with the four above.
    grid->addLayout(third, 3, 0, 2, 4);
    place(third, 0, 0, QStringLiteral("Visit Type"), m_label7[12], m_ssoledbcboVisit_Type_NV, cmdVisitTypeEdit);
    place(third, 0, 1, QStringLiteral("Referring Physician"), m_label7[13], m_SSOleDBComboReferingPhysician,
          cmdReferringPhyEdit);
    place(third, 0, 2, QStringLiteral("Assistant"), m_label7[14], m_SSOleDBComboAssisting, cmdAssistingEdit);
    for (int c = 0; c < 3; ++c)
        third->setColumnStretch(c, 1);
    // Without margins the three fields line up with the outer grid's left and right edges.
    third->setContentsMargins(0, 0, 0, 0);

    auto* medicationHead = new QHBoxLayout;
    QLabel* medications = caption(area, QStringLiteral("Medications"));
    nameInput(m_txtMedication_NT, medications->text(), medications);
    medicationHead->addWidget(medications);
    medicationHead->addWidget(cmdAddMedication);
    medicationHead->addStretch(1);
    grid->addLayout(medicationHead, 5, 0, 1, 4);
    grid->addWidget(m_txtMedication_NT, 6, 0, 1, 4);
    // Each pass uses two full-width rows, one for the caption and one for the box: Chief Complaint
    // gets 7 and 8, Notes gets 9 and 10. The command row below is fixed at 11, so another memo in
    // this list would run into it unless that number moves too.
    int row = 7;
    for (auto [text, box] : {std::pair{QStringLiteral("Chief Complaint"), m_txtChief_Complaint_NT},
                             std::pair{QStringLiteral("Notes"), m_txtNotes_NT}}) {
        QLabel* label = caption(area, text);
        nameInput(box, text, label);
        grid->addWidget(label, row++, 0, 1, 4);
        grid->addWidget(box, row++, 0, 1, 4);
    }
    nameInput(m_chkVisit_Inactive_BT, QStringLiteral("Visit Inactive"), m_label9);
    // The null pair becomes a stretch: the record commands stay at the left, while the charge and
    // attachment commands go to the right.
    grid->addLayout(commandRow(area, {{"cmdAddVisit", "Add Visit"},
                                      {"cmdSaveVisit", "Save Visit"},
                                      {"cmdDeleteVisit", "Delete Visit"},
                                      {"cmdCancelVisit", "Cancel"},
                                      {nullptr, nullptr},
                                      {"cmdViewCharge", "View Charges"},
                                      {"cmdAttachFile", "Attach File"},
                                      {"cmdDetachFile", "Detach File"}}),
                    11, 0, 1, 4);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    return area;
}

// Builds a row of push buttons from pairs of object name and text, in list order; a null name
// stands for a stretch. Each button is also entered in m_buttons, so the name given here must
// match the one used in connectHandlers and in calls to button(). The returned layout has no
// parent yet, and the caller has to install it.
QHBoxLayout* frmDetails::commandRow(QWidget* parent, const QList<QPair<const char*, const char*>>& buttons) {
    auto* row = new QHBoxLayout;
    for (const auto& [name, text] : buttons) {
        if (!name) {
            row->addStretch(1);
            continue;
        }
        auto* b = named(new QPushButton(QString::fromLatin1(text), parent), QString::fromLatin1(name));
        // With auto-default off, Enter follows the button that a handler picks with setDefault, as
        // cmdDetachFile_Click does, and not whichever button has the focus.
        b->setAutoDefault(false);
        m_buttons.insert(b->objectName(), b);
        row->addWidget(b);
    }
    return row;
}

QWidget* frmDetails::buildButtonRow() {
    auto* row = new QWidget(this);
    // The leading null pair is a stretch, so Print and Close sit at the right. The buttons get the
    // row widget as parent, and setLayout below then gives the layout to that same widget.
    QHBoxLayout* box = commandRow(row, {{nullptr, nullptr}, {"cmdPrint", "Print"}, {"cmdClose", "Close"}});
    box->setContentsMargins(0, 0, 0, 0);
    row->setLayout(box);
    return row;
}

// Runs after buildControls, because it looks up buttons by name and uses the control pointers set
// there. The last argument of each connectHandler call names the handler, built from the control's
// name and the event.
void frmDetails::connectHandlers() {
    // Pairs each button's object name with its member function. A new command needs an entry here
    // as well as its button in one of the build methods, or its click does nothing.
    const QList<QPair<const char*, void (frmDetails::*)()>> clicks{
        {"cmdAddPatient", &frmDetails::cmdAddPatient_Click},
        {"cmdSavePatient", &frmDetails::cmdSavePatient_Click},
        {"cmdCancelPatient", &frmDetails::cmdCancelPatient_Click},
        {"cmdDeletePatient", &frmDetails::cmdDeletePatient_Click},
        {"cmdDOB", &frmDetails::cmdDOB_Click},
        {"cmdAddVisit", &frmDetails::cmdAddVisit_Click},
        {"cmdSaveVisit", &frmDetails::cmdSaveVisit_Click},
        {"cmdCancelVisit", &frmDetails::cmdCancelVisit_Click},
        {"cmdDeleteVisit", &frmDetails::cmdDeleteVisit_Click},
        {"cmdDOA", &frmDetails::cmdDOA_Click},
        {"cmdDischargeDate", &frmDetails::cmdDischargeDate_Click},
        {"cmdAddAllergy", &frmDetails::cmdAddAllergy_Click},
        {"cmdAddMedication", &frmDetails::cmdAddMedication_Click},
        {"cmdAttachFile", &frmDetails::cmdAttachFile_Click},
        {"cmdDetachFile", &frmDetails::cmdDetachFile_Click},
        {"cmdPrint", &frmDetails::cmdPrint_Click},
        {"cmdViewCharge", &frmDetails::cmdViewCharge_Click},
        {"cmdClose", &frmDetails::cmdClose_Click},
    };
    // The handler's name is derived from the button's: "cmdDOB" gives "cmdDOB_Click".
    for (const auto& [name, handler] : clicks)
        connectHandler(button(name), &QPushButton::clicked, this, handler, QLatin1String(name) + "_Click");
    // The five list buttons share editList, which receives the pressed button and can tell from it
    // which list is meant. The pointer is captured by value because b ends with each turn of the
    // loop, long before a click arrives.
    for (const char* name : {"cmdPhysicianEdit", "cmdReferringPhyEdit", "cmdAssistingEdit", "cmdLocationEdit",
                             "cmdVisitTypeEdit"}) {
        QPushButton* b = button(name);
        connectHandler(
            b, &QPushButton::clicked, this, [this, b] { editList(b); }, QLatin1String(name) + "_Click");
    }
    // The check boxes act on the user's clicks only, never on a value the window sets.
    connectHandler(m_chkPatient_Inactive_BT, &QCheckBox::clicked, this, &frmDetails::chkPatient_Inactive_BT_Click,
                   QStringLiteral("chkPatient_Inactive_BT_Click"));
    connectHandler(m_chkVisit_Inactive_BT, &QCheckBox::clicked, this, &frmDetails::chkVisit_Inactive_BT_Click,
                   QStringLiteral("chkVisit_Inactive_BT_Click"));
    connectHandler(m_imgAttachment, &QToolButton::clicked, this, &frmDetails::imgAttachment_Click,
                   QStringLiteral("imgAttachment_Click"));

    // Both navigators report a finished move through the same signal, and each has its own
    // handler, so patient moves and visit moves are dealt with separately.
    connectHandler(m_adodcPatientList, &RecordNavigator::moveComplete, this,
                   &frmDetails::adodcPatientList_MoveComplete, QStringLiteral("adodcPatientList_MoveComplete"));
    connectHandler(m_adodcVisitList, &RecordNavigator::moveComplete, this,
                   &frmDetails::adodcVisitList_MoveComplete, QStringLiteral("adodcVisitList_MoveComplete"));

    // A pick in any of these three goes to physicianPicked along with the combo it came from. The
    // charging physician's combo is connected apart, to a handler of its own.
    for (MultiColumnCombo* combo :
         {m_SSOleDBComboPhysician, m_SSOleDBComboReferingPhysician, m_SSOleDBComboAssisting})
        connectHandler(
            combo, &MultiColumnCombo::picked, this, [this, combo] { physicianPicked(combo); },
            combo->objectName() + QStringLiteral("_Click"));
    connectHandler(m_ssoledbcboChargingPhysician, &MultiColumnCombo::picked, this,
                   &frmDetails::chargingPhysicianPicked,
                   m_ssoledbcboChargingPhysician->objectName() + QStringLiteral("_Click"));
    // The three physician combos appear in this list as well as the one above, since picking and
    // dropping down are separate signals. The gender and charging physician combos have no
    // drop-down handler here.
    for (MultiColumnCombo* combo :
         {m_ssoledbcboLocation_NV, m_ssoledbcboVisit_Type_NV, m_SSOleDBComboPhysician,
          m_SSOleDBComboReferingPhysician, m_SSOleDBComboAssisting})
        connectHandler(
            combo, &MultiColumnCombo::droppingDown, this, [this, combo] { comboDroppedDown(combo); },
            combo->objectName() + QStringLiteral("_DropDown"));

    // These two visit dates have a handler for when the field loses focus; the DOB box is given
    // none here.
    connectHandler(m_pvDOA, &DateEdit::lostFocus, this, &frmDetails::pvDOA_LostFocus,
                   QStringLiteral("pvDOA_LostFocus"));
    connectHandler(m_pvDischargeDate, &DateEdit::lostFocus, this, &frmDetails::pvDischargeDate_LostFocus,
                   QStringLiteral("pvDischargeDate_LostFocus"));
}

} // namespace brevoro
