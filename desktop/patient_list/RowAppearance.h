#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace brevoro {

// Colour numbers as the preferences table stores them: red in the lowest byte, green in the next,
// blue in the third.
namespace colornumber {
QColor toColor(qint64 number);
qint64 fromColor(const QColor& color);

constexpr qint64 kGridGrey = 13818337;    // D2D9E1: grid background, button band, legend
constexpr qint64 kHeaderBlue = 11928066;  // B60202: patient column headers
constexpr qint64 kWhite = 16777215;       // patient rows not flagged; patient header text
constexpr qint64 kVisitYellow = 14483455; // DCFFFF: visit rows not flagged
} // namespace colornumber

// The settings of the one preferences row that decide how rows look.
struct RowPrefs {
    bool showInactive = false;  // Archive_Records_BT
    qint64 inactiveColor = 0;   // Archive_Rec_Color_IN
    qint64 toHandheldColor = 0; // To_HH_Color_IN
};

struct RowAppearance {
    qint64 background = colornumber::kWhite;
    bool hidden = false;
};

// A yes/no cell counts as True only when it holds True (or a non-zero number); Null is not True.
bool isTrue(const QVariant& value);

// Background and visibility of a patient row (visit = false) or a visit row (visit = true): flagged rows
// take the handheld colour, inactive rows the inactive colour (over the handheld colour) and are hidden
// unless inactive records are shown.
RowAppearance rowAppearance(bool visit, const QVariant& addToPalm, const QVariant& inactive,
                            const RowPrefs& prefs);

// The Gender column's word for a Gender_CH value: "Male", "Female", "Unspecified" for an exact leading
// "M", "F", "U"; empty otherwise.
QString genderWord(const QVariant& genderCh);

} // namespace brevoro
