#include "desktop/core/GridHeaderStyle.h"

#include <QHeaderView>
#include <QPalette>

namespace brevoro::gridheaderstyle {

namespace {
const QColor kSectionLine(0x50, 0x60, 0xA0);
} // namespace

QString sectionRule(const QString& selector, const QString& ownDeclarations) {
    return QStringLiteral("%1 { background-color: %2; color: white; border: 1px solid %3; %4 }")
        .arg(selector, kHeaderBlue.name(), kSectionLine.name(), ownDeclarations);
}

void apply(QHeaderView& header, const QString& ownDeclarations) {
    // The style draws a sort arrow in the header's own text colour, which the rule does not reach: white
    // too, so the arrow shows on the blue.
    QPalette palette = header.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    header.setPalette(palette);
    header.setStyleSheet(sectionRule(QStringLiteral("QHeaderView::section"), ownDeclarations));
}

} // namespace brevoro::gridheaderstyle
