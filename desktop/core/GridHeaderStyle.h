#pragma once

#include <QColor>
#include <QString>

class QHeaderView;

namespace brevoro {

// The column headers of every grid whose layout gives them the dark blue back colour: flat RGB(2, 2, 182)
// with white captions and a thin line between sections. (A style sheet rule with a back colour but no
// border lets the style draw its own lighter gradient instead.) Fonts and the room around a caption stay
// each grid's own, as its layout gives them (a model may give a column a font of its own).
namespace gridheaderstyle {

inline const QColor kHeaderBlue(0x02, 0x02, 0xB6);

// The style sheet rule for the header sections `selector` names, with the grid's own declarations
// (padding, font) added.
QString sectionRule(const QString& selector, const QString& ownDeclarations = {});
// Gives the header's sections that rule.
void apply(QHeaderView& header, const QString& ownDeclarations = {});

} // namespace gridheaderstyle

} // namespace brevoro
