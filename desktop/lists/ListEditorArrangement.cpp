/*
 * Computes where a list editor's controls go by walking down the window in twips: grid, button
 * row, record frame, line, Close button. Each top is derived from the bottom of the item above, so
 * the order of the steps is fixed. Pixels come in only through twipsToPixels, which the window
 * applies to the finished placement.
 */
#include "desktop/lists/ListEditorArrangement.h"

#include "desktop/core/Twips.h"

namespace brevoro {

namespace {
constexpr int kGapBelowGrid = 105;
constexpr int kGapBelowButtons = 90;
constexpr int kGapBelowFrame = 105;
constexpr int kLineThickness = 2;
constexpr int kGapBelowLine = 118;
constexpr int kGridWidthAllowance = 100;

bool inButtonRow(const QString& name) {
    return name != QLatin1String("ssugList") && name != QLatin1String("fraRecord") &&
           name != QLatin1String("cmdClose");
}
} // namespace

QRect twipsToPixels(const QRect& twips) {
    const int left = twips::toPixels(twips.x());
    const int top = twips::toPixels(twips.y());
    // Converting the width on its own would round it separately and could leave a gap or an
    // overlap of a pixel.
    return QRect(left, top, twips::toPixels(twips.x() + twips.width()) - left,
                 twips::toPixels(twips.y() + twips.height()) - top);
}

ListEditorPlacement arrangeListEditor(const ListEditorSpec& spec, QSize outer, int otherColumnsWidth) {
    ListEditorPlacement p;
    const int w = qMax(outer.width(), spec.minimumSize.width());
    const int h = qMax(outer.height(), spec.minimumSize.height());
    p.outer = QSize(w, h);

    const QRect grid(0, 0, w - kGridWidthAllowance, h - spec.gridHeightAllowance);
    p.controls.insert(QStringLiteral("ssugList"), grid);
    // Zero or negative when the other columns fill the grid; the window then leaves the column's
    // width alone.
    p.stretchColumnWidth = grid.width() - otherColumnsWidth - spec.stretchSlack;

    const int buttonTop = grid.height() + kGapBelowGrid;
    int buttonHeight = 0;
    for (const auto& [name, design] : spec.controls) {
        if (!inButtonRow(name))
            continue;
        p.controls.insert(name, QRect(design.x(), buttonTop, design.width(), design.height()));
        // The last button visited sets the height of the row; the specs give all their row buttons
        // the same height, 390.
        buttonHeight = design.height();
    }

    const QRect frameDesign = spec.designRect(QStringLiteral("fraRecord"));
    const QRect frame(frameDesign.x(), buttonTop + buttonHeight + kGapBelowButtons, w, frameDesign.height());
    p.controls.insert(QStringLiteral("fraRecord"), frame);
    for (const ListEditorField& field : spec.fields) {
        const QRect& box = field.textRect;
        p.textBoxes.insert(field.textBoxName,
                           QRect(box.x(), box.y(), w - box.x() - spec.rightMargin, box.height()));
    }

    // For medications at 4785 x 4125 the grid is 1975 high, the buttons start at 2080, the frame
    // at 2560, and the line falls at 2560 + 495 + 105 = 3160.
    const int lineY = frame.y() + frame.height() + kGapBelowFrame;
    p.line = QLine(spec.line.x1(), lineY, w, lineY);

    const QRect closeDesign = spec.designRect(QStringLiteral("cmdClose"));
    p.controls.insert(QStringLiteral("cmdClose"), QRect(w - closeDesign.width() - spec.rightMargin,
                                                        lineY + kLineThickness + kGapBelowLine,
                                                        closeDesign.width(), closeDesign.height()));
    return p;
}

} // namespace brevoro
