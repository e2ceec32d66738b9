#pragma once

#include <QList>
#include <QString>

#include <optional>

// The details window's modes: what each patient mode and visit mode shows and enables. The window applies
// a row; the tables hold what the row does.
namespace brevoro::details {

namespace patientmode {
constexpr int Adding = 0;
constexpr int Editing = 1;
constexpr int Browsing = 2;
constexpr int VisitInProgress = 3;
constexpr int NoPatient = 8;
} // namespace patientmode

namespace visitmode {
constexpr int Unavailable = 1;
constexpr int Adding = 4;
constexpr int Editing = 5;
constexpr int Browsing = 6;
constexpr int NoVisit = 7;
constexpr int NoPatient = 8;
} // namespace visitmode

// The display and edit steps a mode runs, in order.
enum class ModeStep {
    ShowPatientLabels,      // labels in front, captions kept
    ShowPatientLabelsClear, // labels in front, captions emptied
    HidePatientLabels,
    ShowPatientEditControls,
    HidePatientEditControls,
    ShowVisitLabels,
    ShowVisitLabelsClear, // also empties the visit's three text boxes
    HideVisitLabels,
    ShowVisitEditControls,
    HideVisitEditControls,
};

struct ButtonState {
    const char* button; // the button's control name
    bool enabled;
};

struct ModeRow {
    QList<ModeStep> steps;
    QList<ButtonState> buttons; // a button the row does not name keeps its state
    std::optional<QString> savePatientCaption;
    std::optional<QString> saveVisitCaption;
    bool saveVisitDefault = false;    // "Save Visit" becomes the default button
    bool hideAttachmentImage = false; // the attachment picture is hidden
};

inline const QString kSavePatientCaption = QStringLiteral("Save PT");
inline const QString kEditPatientCaption = QStringLiteral("Edit PT");
inline const QString kSaveVisitCaption = QStringLiteral("Save Visit");
inline const QString kEditVisitCaption = QStringLiteral("Edit Visit");

// nullopt for a mode without a row (patient mode 3 among them): no control changes.
std::optional<ModeRow> patientModeRow(int mode);
std::optional<ModeRow> visitModeRow(int mode);

// Whether the window is in the middle of an add or an edit (closing asks first; a HotSync refresh waits).
bool isEditing(int patientMode, int visitMode);

// Whether the "Inactive" boxes take a click. The patient's box stores at once, so it rests while anything
// is being added or edited; the visit's box is part of a visit edit (its save writes it) and rests while a
// visit is added and while the patient is open.
struct InactiveBoxes {
    bool patient = false;
    bool visit = false;
};
InactiveBoxes inactiveBoxesEnabled(int patientMode, int visitMode);

} // namespace brevoro::details
