#include "desktop/core/GridHeaderStyle.h"

#include <QHeaderView>

namespace brevoro::gridheaderstyle {

namespace {
const QColor kSectionLine(0x50, 0x60, 0xA0);
} // namespace

QString sectionRule(const QString& selector, const QString& ownDeclarations) {
    return QStringLiteral("%1 { background-color: %2; color: white; border: 1px solid %3; %4 }")
        .arg(selector, kHeaderBlue.name(), kSectionLine.name(), ownDeclarations);
}

void apply(QHeaderView& header, const QString& ownDeclarations) {
    header.setStyleSheet(sectionRule(QStringLiteral("QHeaderView::section"), ownDeclarations));
}

} // namespace brevoro::gridheaderstyle
