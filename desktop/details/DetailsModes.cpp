/*
 * Translates the patient mode and the visit mode into rows of data describing how the details
 * window should look. A row holds the display steps, button states, a patient and a visit caption,
 * and a few flags. No widget is touched here and no state is kept, so equal modes give equal rows.
 * A button missing from a row, or an empty caption, means that the mode has no say in it.
 * isEditing and inactiveBoxesEnabled instead judge both modes together.
 */
#include "desktop/details/DetailsModes.h"

namespace brevoro::details {

namespace {
using S = ModeStep;

// Modes 0 and 1 of the patient set every button alike.
ModeRow patientOpenForEditing(QList<ModeStep> steps) {
    // Cancel and save of the patient are the only buttons enabled, so an open patient has to be
    // finished before other work starts. The callers differ just in their steps. The last value is
    // empty because these modes set no visit caption.
    return {std::move(steps),
            {{"cmdAddPatient", false},
             {"cmdAddVisit", false},
             {"cmdAttachFile", false},
             {"cmdCancelPatient", true},
             {"cmdCancelVisit", false},
             {"cmdDeletePatient", false},
             {"cmdDeleteVisit", false},
             {"cmdDetachFile", false},
             {"cmdPrint", false},
             {"cmdSavePatient", true},
             {"cmdSaveVisit", false},
             {"cmdViewCharge", false}},
            kSavePatientCaption,
            std::nullopt};
}

// Visit modes 1 and 8 differ only in whether the visit labels are emptied.
ModeRow visitsOff(ModeStep labels) {
    // Names visit buttons and cmdPrint but none of the patient's add, save, cancel or delete
    // buttons. cmdPrint also occurs in patient rows: browsing a patient enables it and this row
    // disables it, so the order matters when both rows are applied.
    return {{labels, S::HideVisitEditControls},
            {{"cmdAddVisit", false},
             {"cmdAttachFile", false},
             {"cmdCancelVisit", false},
             {"cmdDeleteVisit", false},
             {"cmdDetachFile", false},
             {"cmdPrint", false},
             {"cmdSaveVisit", false},
             {"cmdViewCharge", false}},
            std::nullopt,
            kSaveVisitCaption};
}

// Shared by adding and editing a visit. The patient goes back to labels here, so the two sets of
// edit controls are not open together.
const QList<ModeStep> kVisitEditSteps{S::ShowPatientLabels, S::HidePatientEditControls, S::HideVisitLabels,
                                      S::ShowVisitEditControls};
} // namespace

// An unknown mode gives no row, so the result must be checked before it is used.
std::optional<ModeRow> patientModeRow(int mode) {
    switch (mode) {
    case patientmode::Adding:
        // Adding shows the visit labels emptied, since a new patient has no visits yet, while
        // Editing below keeps their text.
        return patientOpenForEditing({S::HidePatientLabels, S::ShowPatientEditControls,
                                      S::ShowVisitLabelsClear, S::HideVisitEditControls});
    case patientmode::Editing:
        return patientOpenForEditing(
            {S::HidePatientLabels, S::ShowPatientEditControls, S::ShowVisitLabels, S::HideVisitEditControls});
    // cmdSavePatient is enabled here but comes with the edit caption: the same button opens the
    // patient for editing now and saves once editing has begun. The visit's own buttons are left
    // to the visit row.
    case patientmode::Browsing:
        return ModeRow{{S::ShowPatientLabels, S::HidePatientEditControls},
                       {{"cmdAddPatient", true},
                        {"cmdCancelPatient", false},
                        {"cmdDeletePatient", true},
                        {"cmdPrint", true},
                        {"cmdSavePatient", true}},
                       kEditPatientCaption,
                       std::nullopt};
    // Adding a patient is the one action left. Both captions return to their save wording, and
    // both sets of labels are emptied so that nothing of an earlier patient remains.
    case patientmode::NoPatient:
        return ModeRow{{S::ShowPatientLabelsClear, S::HidePatientEditControls, S::ShowVisitLabelsClear,
                        S::HideVisitEditControls},
                       {{"cmdAddPatient", true},
                        {"cmdAddVisit", false},
                        {"cmdAttachFile", false},
                        {"cmdCancelPatient", false},
                        {"cmdCancelVisit", false},
                        {"cmdDeletePatient", false},
                        {"cmdDeleteVisit", false},
                        {"cmdDetachFile", false},
                        {"cmdPrint", false},
                        {"cmdSavePatient", false},
                        {"cmdSaveVisit", false},
                        {"cmdViewCharge", false}},
                       kSavePatientCaption,
                       kSaveVisitCaption};
    default:
        return std::nullopt;
    }
}

// Adding, Editing and Browsing also set patient buttons, because an open visit restricts what may
// be done with the patient. The other modes leave those buttons out.
std::optional<ModeRow> visitModeRow(int mode) {
    switch (mode) {
    case visitmode::Unavailable:
        return visitsOff(S::ShowVisitLabels);
    case visitmode::NoPatient:
        return visitsOff(S::ShowVisitLabelsClear);
    case visitmode::Adding: {
        ModeRow row{kVisitEditSteps,
                    {{"cmdAddPatient", true},
                     {"cmdAddVisit", false},
                     {"cmdAttachFile", true},
                     {"cmdCancelPatient", false},
                     {"cmdCancelVisit", true},
                     {"cmdDeletePatient", false},
                     {"cmdDeleteVisit", false},
                     {"cmdDetachFile", false},
                     {"cmdPrint", false},
                     {"cmdSavePatient", false},
                     {"cmdSaveVisit", true},
                     {"cmdViewCharge", false}},
                    std::nullopt,
                    kSaveVisitCaption};
        // Set by name after the braces, which end at the captions. No other row here sets this
        // flag.
        row.saveVisitDefault = true;
        return row;
    }
    // cmdAttachFile and cmdDetachFile are not listed, so this mode gives them no state. Adding, by
    // contrast, enables the first and disables the second.
    case visitmode::Editing:
        return ModeRow{kVisitEditSteps,
                       {{"cmdAddPatient", false},
                        {"cmdAddVisit", false},
                        {"cmdCancelPatient", false},
                        {"cmdCancelVisit", true},
                        {"cmdDeletePatient", false},
                        {"cmdDeleteVisit", false},
                        {"cmdPrint", false},
                        {"cmdSavePatient", false},
                        {"cmdSaveVisit", true},
                        {"cmdViewCharge", false}},
                       kEditPatientCaption,
                       kSaveVisitCaption};
    // Both save buttons are enabled with their edit captions, so either the patient or the visit
    // can be opened for editing from here.
    case visitmode::Browsing:
        return ModeRow{{S::ShowVisitLabels, S::HideVisitEditControls},
                       {{"cmdAddPatient", true},
                        {"cmdAddVisit", true},
                        {"cmdCancelVisit", false},
                        {"cmdDeletePatient", true},
                        {"cmdPrint", true},
                        {"cmdSaveVisit", true},
                        {"cmdViewCharge", true},
                        {"cmdDeleteVisit", true},
                        {"cmdSavePatient", true}},
                       kEditPatientCaption,
                       kEditVisitCaption};
    // There is a patient but no visit to act on, so cmdAddVisit and cmdPrint are the only buttons
    // this row enables.
    case visitmode::NoVisit: {
        ModeRow row{{S::ShowVisitLabelsClear, S::HideVisitEditControls},
                    {{"cmdAddVisit", true},
                     {"cmdCancelVisit", false},
                     {"cmdDeleteVisit", false},
                     {"cmdPrint", true},
                     {"cmdAttachFile", false},
                     {"cmdDetachFile", false},
                     {"cmdSaveVisit", false},
                     {"cmdViewCharge", false}},
                    std::nullopt,
                    kSaveVisitCaption};
        // With no visit there is no attachment to picture. This is the one row that asks for the
        // image to be hidden.
        row.hideAttachmentImage = true;
        return row;
    }
    default:
        return std::nullopt;
    }
}

// One open side is enough: a patient in Browsing with a visit in Adding counts as editing.
bool isEditing(int patientMode, int visitMode) {
    return patientMode == patientmode::Adding || patientMode == patientmode::Editing ||
           visitMode == visitmode::Adding || visitMode == visitmode::Editing;
}

// The first value needs a patient and no edit on either side; the second needs a visit in Browsing
// or Editing and a patient that is not open. Browsing both gives true and true. Browsing the
// patient while editing the visit gives false and true, and editing the patient while browsing the
// visit gives false and false.
InactiveBoxes inactiveBoxesEnabled(int patientMode, int visitMode) {
    // Narrower than isEditing, because an open visit must not switch off the second value.
    const bool patientOpen = patientMode == patientmode::Adding || patientMode == patientmode::Editing;
    return {!isEditing(patientMode, visitMode) && patientMode != patientmode::NoPatient,
            !patientOpen && (visitMode == visitmode::Browsing || visitMode == visitmode::Editing)};
}

} // namespace brevoro::details
