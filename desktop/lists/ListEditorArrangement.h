#pragma once

#include "desktop/lists/ListEditorSpec.h"

#include <QHash>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>

namespace brevoro {

// Where a list editor's controls go for an outer window size W x H (twips): the grid stretches with the
// window, the button row, the record frame, the separator line and the Close button follow its edges.
struct ListEditorPlacement {
    QSize outer;                     // W x H after the minimum size was applied
    QHash<QString, QRect> controls;  // grid, buttons, frame and Close button, by control name
    QHash<QString, QRect> textBoxes; // inside the frame, by control name
    QLine line;
    int stretchColumnWidth = 0; // the width the stretching grid column gets
};

// otherColumnsWidth: the total width of the grid's shown columns other than the stretching one.
ListEditorPlacement arrangeListEditor(const ListEditorSpec& spec, QSize outer, int otherColumnsWidth);

// The windows were laid out for outer sizes; a fixed frame allowance maps them to the client area, so a
// window looks as designed whatever frame the window manager draws (or none, off screen).
inline constexpr int kFrameAllowanceWidth = 100;
inline constexpr int kFrameAllowanceHeight = 400;
// A rectangle in twips as pixels, edge by edge, so that neighbours stay neighbours.
QRect twipsToPixels(const QRect& twips);

} // namespace brevoro
