#include "desktop/patient_list/MainWindowLayout.h"

#include <algorithm>

namespace brevoro::mainlayout {

bool isNarrowScreen(int screenWidthPixels) {
    return screenWidthPixels < kNarrowScreenBelow;
}

Placement place(int clientWidth, int clientHeight, int screenWidthPixels, int lblToPalmWidth,
                int lblArchiveWidth) {
    Placement p;
    // Legend entries at their design places inside the frame.
    p.picToPalm = QRect(120, 120, 255, 255);
    p.lblToPalm = QRect(480, 120, std::max(kLblToPalmWidth, lblToPalmWidth), 195);
    p.picArchiveRecs = QRect(120, 400, 255, 255);
    p.lblArchive = QRect(480, 405, std::max(kLblArchiveWidth, lblArchiveWidth), 195);
    p.shape1 = QRect(0, 0, clientWidth, kButtonHeight);
    p.line1Right = clientWidth;

    const int gridTop = kButtonTop + kButtonHeight + 10;
    if (!isNarrowScreen(screenWidthPixels)) {
        p.frame1 =
            QRect(clientWidth - kFrameDesignWidth - kLegendMargin, 0, kFrameDesignWidth, kFrameDesignHeight);
        p.grid = QRect(0, gridTop, clientWidth, clientHeight - (p.shape1.top() + p.shape1.height()));
        return p;
    }
    // A narrow screen: the legend becomes a strip along the bottom with its two entries side by side,
    // and the band behind the buttons grows by the legend's design height (as loading leaves it).
    p.shape1.setHeight(kButtonHeight + kFrameDesignHeight + 10);
    p.picToPalm.moveTo(50, 50);
    p.lblToPalm.moveTo(p.picToPalm.left() + p.picToPalm.width() + 105, p.picToPalm.top());
    p.picArchiveRecs.moveTo(p.lblToPalm.left() + p.lblToPalm.width() + 50, p.picToPalm.top());
    p.lblArchive.moveTo(p.picArchiveRecs.left() + p.picArchiveRecs.width() + 105, p.picArchiveRecs.top());
    p.frame1 = QRect(0, clientHeight - kNarrowFrameHeight, clientWidth, kNarrowFrameHeight);
    p.grid = QRect(0, gridTop, clientWidth, p.frame1.top() - (kButtonTop + kButtonHeight));
    return p;
}

} // namespace brevoro::mainlayout
