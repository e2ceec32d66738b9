#pragma once

#include "desktop/core/Twips.h"
#include "desktop/patient_list/MainWindowControls.h"

#include <QRect>

namespace brevoro::mainlayout {

// The main window's geometry in twips (1440 to the inch; 15 to a pixel on a 96-dpi screen), as the
// window was designed: a band of picture buttons, a colour legend and the patient grid below them.
constexpr int kNarrowScreenBelow = 1024; // screen width in pixels
constexpr int kButtonTop = 0;
constexpr int kButtonHeight = 735;
constexpr int kFrameDesignWidth = 4215;
constexpr int kFrameDesignHeight = 735;
constexpr int kNarrowFrameHeight = 350;
constexpr int kLegendMargin = 100;

struct ButtonPlace {
    MainButton button;
    int left;
    int width;
    const char* toolTip;
};
// The button row, left to right (also the tab order).
inline constexpr ButtonPlace kButtons[] = {{MainButton::cmdAddPatient, 0, 1560, "Add Patient"},
                                           {MainButton::cmdAddVisit, 1560, 1560, "Add Visit"},
                                           {MainButton::cmdView, 3120, 1515, "View Record Details"},
                                           {MainButton::cmdToPalm, 4640, 1575, "Synchronize"},
                                           {MainButton::cmdExpandAll, 6200, 1515, "Expand All"},
                                           {MainButton::cmdCollapseAll, 7715, 1545, "Collapse All"},
                                           {MainButton::cmdActivate, 9240, 1515, "Activate/Inactivate"}};

bool isNarrowScreen(int screenWidthPixels);

// Where everything stands for a client area (twips) on a screen of the given width (pixels). The legend
// labels keep their design widths unless their text needs more.
struct Placement {
    QRect grid;
    QRect frame1;
    QRect shape1;
    int line1Right = 0;
    QRect picToPalm;
    QRect lblToPalm;
    QRect picArchiveRecs;
    QRect lblArchive;
};
constexpr int kLblToPalmWidth = 1275;
constexpr int kLblArchiveWidth = 1215;
Placement place(int clientWidth, int clientHeight, int screenWidthPixels,
                int lblToPalmWidth = kLblToPalmWidth, int lblArchiveWidth = kLblArchiveWidth);

using twips::toPixels;
constexpr int toTwips(int pixels) {
    return twips::fromPixels(pixels);
}

} // namespace brevoro::mainlayout
