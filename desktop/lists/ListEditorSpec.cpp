/*
 * Builds the fixed descriptions from which the list editor windows are made. Four lists with one
 * text field go through singleField, which fills in the shared buttons and positions; physicians
 * and usernames are written out in full because their fields, columns or buttons differ. Each
 * description is a function-local static, built on the first call and kept until the program ends,
 * so references and pointers to it stay valid. Control names tie the parts together: the window
 * creates its controls under the same names that the arrangement looks up here.
 */
#include "desktop/lists/ListEditorSpec.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"

namespace brevoro {

// Searches in list order with an exact, case-sensitive match. An unknown name gives a null
// rectangle, so a misspelt name shows up as a control of no size rather than as an error.
QRect ListEditorSpec::designRect(const QString& controlName) const {
    for (const auto& [name, rect] : controls)
        if (name == controlName)
            return rect;
    return {};
}

namespace {

// The single-field lists share their button row and Close button; they differ in sizes and the box.
struct SingleField {
    const char* objectName;
    const char* caption;
    // The QString members are references and the others plain pointers: a SingleField lives only
    // for the call of singleField, which copies what it needs into the spec.
    const QString& command;
    const QString& table;
    const char* layoutListName;
    const QString& keyColumn;
    const QString& textColumn;
    const char* textBoxName;
    const char* label;
    const char* gridCaption;
    int gridWidth;
    int clientHeight;
    int labelWidth;
    // Relative to the record frame, like the label. Its left edge has to clear the label, which
    // starts at 120: with a width of 1125 the label ends at 1245 and the box can start at 1320.
    QRect textRect;
    QSize minimumSize;
    int gridHeightAllowance;
};

ListEditorSpec singleField(const SingleField& s) {
    ListEditorSpec spec;
    spec.objectName = QString::fromLatin1(s.objectName);
    spec.caption = QString::fromLatin1(s.caption);
    spec.listCommand = s.command;
    spec.table = s.table;
    spec.layoutListName = QString::fromLatin1(s.layoutListName);
    // The last member, the required message, stays empty, so a blank box stops the save silently
    // in these four lists.
    spec.fields = {{QString::fromLatin1(s.textBoxName), s.textColumn, QString::fromLatin1(s.label),
                    QRect(120, 120, s.labelWidth, 195), s.textRect, QString()}};
    // The key column comes along hidden; its width of 0 leaves the default width in place.
    spec.columns = {{s.keyColumn, QString(), 0, true},
                    {s.textColumn, QString::fromLatin1(s.gridCaption), s.gridWidth, false}};
    spec.clientSize = QSize(4692, s.clientHeight);
    // The arrangement keeps the buttons' x, width and height from here but computes their y anew,
    // so 2160 describes the design only. A button needs an entry here to be placed at all.
    spec.controls = {
        {QStringLiteral("ssugList"), QRect(0, 0, 4695, 2055)},
        {QStringLiteral("cmdAdd"), QRect(120, 2160, 720, 390)},
        {QStringLiteral("cmdDelete"), QRect(960, 2160, 720, 390)},
        {QStringLiteral("cmdEdit"), QRect(1800, 2160, 840, 390)},
        {QStringLiteral("cmdSave"), QRect(2760, 2160, 840, 390)},
        {QStringLiteral("cmdCancel"), QRect(3720, 2160, 840, 390)},
        {QStringLiteral("fraRecord"), QRect(0, 2640, 4695, 495)},
        {QStringLiteral("cmdClose"), QRect(3480, 3360, 1080, 315)},
    };
    // Only x1 survives the arrangement; the height and the right end follow the window.
    spec.line = QLine(0, 3240, 4680, 3240);
    spec.minimumSize = s.minimumSize;
    spec.gridHeightAllowance = s.gridHeightAllowance;
    spec.rightMargin = 225;
    spec.stretchColumn = s.textColumn;
    // With one shown column and no slack, the text column fills the grid's whole width.
    spec.stretchSlack = 0;
    return spec;
}

} // namespace

const ListEditorSpec& medicationsSpec() {
    static const ListEditorSpec spec = singleField(
        {"frmMedications", "Medications", cmd::MedicationList, tbl::lkMedication_T, "MedicationList",
         col::Medication_ID, col::Medication_Desc_NV, "txtMedication_NV", "Medication:", "Medication", 4100,
         3804, 1125, QRect(1320, 120, 3255, 315), QSize(4785, 4125), 2150});
    return spec;
}

const ListEditorSpec& locationsSpec() {
    static const ListEditorSpec spec =
        singleField({"frmLocations", "Locations", cmd::LocationList, tbl::lkLocation_T, "LocationList",
                     col::Location_ID, col::Location_Desc_NV, "txtLocation_NV", "Location:", "Location", 4350,
                     3840, 1125, QRect(1320, 120, 3255, 315), QSize(4785, 4125), 2170});
    return spec;
}

// The label is wider than in medications and locations (1215 against 1125), so the box starts at
// 1440 instead of 1320.
const ListEditorSpec& visitTypesSpec() {
    static const ListEditorSpec spec = singleField(
        {"frmVisitTypes", "Visit Types", cmd::VisitTypeList, tbl::lkVisit_Type_T, "VisitTypeList",
         col::Visit_Type_ID, col::Visit_Type_Desc_NV, "txtVisit_Type_NV", "Visit Type:", "VisitType", 4350,
         3840, 1215, QRect(1440, 120, 3165, 315), QSize(4785, 4125), 2170});
    return spec;
}

const ListEditorSpec& allergiesSpec() {
    static const ListEditorSpec spec =
        singleField({"frmAllergies", "Allergies", cmd::AllergyList, tbl::lkAllergy_T, "AllergyList",
                     col::Allergy_ID, col::Allergy_Desc_NV, "txtAllergy_NV", "Allergy:", "Allergy", 4180,
                     3804, 1245, QRect(1440, 120, 3135, 315), QSize(4815, 4215), 2150});
    return spec;
}

const ListEditorSpec& physiciansSpec() {
    static const ListEditorSpec spec = [] {
        ListEditorSpec s;
        s.objectName = QStringLiteral("frmPhysicians");
        s.caption = QStringLiteral("Referring/PCP");
        s.listCommand = cmd::PhysicianList;
        s.table = tbl::lkPhysician_T;
        s.layoutListName = QStringLiteral("PhysicianList");
        // Both names carry a message, so a blank one is reported and gets the focus. When both are
        // blank, the last name is reported because it comes first.
        s.fields = {
            {QStringLiteral("txtPhysician_Last_Name_NV"), col::Physician_Last_Name_NV,
             QStringLiteral("Last Name:"), QRect(225, 120, 975, 195), QRect(1320, 120, 4215, 315),
             QStringLiteral("Last name is required.  Enter last name to save.")},
            {QStringLiteral("txtPhysician_First_Name_NV"), col::Physician_First_Name_NV,
             QStringLiteral("First Name:"), QRect(225, 480, 975, 195), QRect(1320, 480, 4215, 315),
             QStringLiteral("First name is required.  Enter first name to save.")},
        };
        s.columns = {{col::Physician_ID, QString(), 0, true},
                     {col::Physician_Last_Name_NV, QStringLiteral("Last Name"), 2700, false},
                     {col::Physician_First_Name_NV, QStringLiteral("First Name"), 1900, false}};
        s.clientSize = QSize(5148, 4152);
        // The frame starts at -120, and its children move with it: a box at x 1320 in the frame
        // stands at 1200 in the window.
        s.controls = {
            {QStringLiteral("ssugList"), QRect(0, 0, 5175, 2055)},
            {QStringLiteral("cmdAdd"), QRect(120, 2160, 720, 390)},
            {QStringLiteral("cmdDelete"), QRect(960, 2160, 720, 390)},
            {QStringLiteral("cmdEdit"), QRect(1800, 2160, 840, 390)},
            {QStringLiteral("cmdSave"), QRect(2760, 2160, 840, 390)},
            {QStringLiteral("cmdCancel"), QRect(3720, 2160, 840, 390)},
            {QStringLiteral("fraRecord"), QRect(-120, 2640, 5175, 855)},
            {QStringLiteral("cmdClose"), QRect(3960, 3720, 1080, 315)},
        };
        s.line = QLine(0, 3600, 5160, 3600);
        s.minimumSize = QSize(5220, 4470);
        // Larger than in the single-field lists because the frame holds two boxes: 855 high
        // against 495.
        s.gridHeightAllowance = 2515;
        s.rightMargin = 180;
        s.stretchColumn = col::Physician_Last_Name_NV;
        // At the minimum width the grid is 5120 wide; with First Name at 1900 as the only other
        // shown column, Last Name gets 5120 - 1900 - 450 = 2770.
        s.stretchSlack = 450;
        return s;
    }();
    return spec;
}

const ListEditorSpec& usernamesSpec() {
    static const ListEditorSpec spec = [] {
        ListEditorSpec s;
        // This kind gets no Add, Edit, Save or Cancel button, so the text box only displays the
        // current name.
        s.kind = ListEditorSpec::Kind::HideShow;
        s.objectName = QStringLiteral("frmUsernames");
        s.caption = QStringLiteral("Charging Physicians");
        s.listCommand = cmd::ChargingPhysician;
        s.table = tbl::lkCharging_Physician_T;
        s.layoutListName = QStringLiteral("UsernameList");
        s.fields = {{QStringLiteral("txtUsername_NV"), col::Charging_Physician_NV,
                     QStringLiteral("Username:"), QRect(450, 120, 915, 195), QRect(1440, 120, 3735, 315),
                     QString()}};
        // The Hidden column is the one that Show and Hide write. Its width of 0 means the default
        // width, not an invisible column; the hidden flag alone does that.
        s.columns = {{col::Charging_Physician_ID, QString(), 0, true},
                     {col::Charging_Physician_NV, QStringLiteral("Username"), 3650, false},
                     {col::Hidden_BT, QStringLiteral("Hidden"), 0, false},
                     {col::Charging_Physician_LastName_NV, QString(), 0, true},
                     {col::Charging_Physician_FirstName_NV, QString(), 0, true}};
        s.clientSize = QSize(5280, 3840);
        // cmdDelete keeps its name here although the window captions it Hide.
        s.controls = {
            {QStringLiteral("ssugList"), QRect(0, 0, 5295, 2055)},
            {QStringLiteral("cmdShow"), QRect(120, 2160, 720, 390)},
            {QStringLiteral("cmdDelete"), QRect(960, 2160, 720, 390)},
            {QStringLiteral("fraRecord"), QRect(0, 2640, 6135, 495)},
            {QStringLiteral("cmdClose"), QRect(4080, 3360, 1080, 315)},
        };
        s.line = QLine(0, 3240, 6120, 3240);
        s.minimumSize = QSize(5370, 4095);
        s.gridHeightAllowance = 2145;
        s.rightMargin = 210;
        s.stretchColumn = col::Charging_Physician_NV;
        s.stretchSlack = 550;
        return s;
    }();
    return spec;
}

// Calling this builds every description not yet built. The pointers refer to the statics and must
// not be deleted.
QList<const ListEditorSpec*> allListEditorSpecs() {
    return {&physiciansSpec(), &medicationsSpec(), &locationsSpec(),
            &visitTypesSpec(), &allergiesSpec(),   &usernamesSpec()};
}

} // namespace brevoro
