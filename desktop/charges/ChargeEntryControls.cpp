#include "desktop/charges/ChargeEntryControls.h"

#include "common/Utilities.h"
#include "desktop/codes/frmCPTCodes.h"
#include "desktop/codes/frmICD9Codes.h"
#include "desktop/codes/frmModifiers.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmCalendar.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableView>

namespace brevoro::charges {

namespace {

constexpr int kIdColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kDescColumn = 2;
constexpr int kLastListColumn = 4;

const QColor kHeaderBlue(0x02, 0x02, 0xB6);

template <typename Editor> void showEditor(QWidget* owner) {
    FormSlot<Editor>::get().ShowForm(owner);
    FormSlot<Editor>::release();
}

} // namespace

ResultSet& sharedList(const QString& command) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (!de.isOpen(command))
        de.open(command);
    return de.rs(command);
}

void setUpCodePickList(MultiColumnCombo& combo, const QString& numberCaption, const QString& descCaption) {
    // A code list may hold many thousands of codes: the combo's size and the list's row heights are
    // fixed instead of measured over every row.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo.dropDownView()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    combo.setBoundColumn(kIdColumn);
    combo.setDisplayColumn(kNumberColumn);
    combo.setDropDownWidth(combo.width() * 4);
    combo.setColumnHidden(kIdColumn, true);
    combo.setColumnCaption(kNumberColumn, numberCaption);
    combo.setColumnHidden(kNumberColumn, false);
    combo.setColumnCaption(kDescColumn, descCaption);
    combo.setColumnWidth(kDescColumn, combo.dropDownWidth() - combo.columnWidth(kIdColumn));
    combo.setColumnHidden(kDescColumn, false);
    for (int column = kDescColumn + 1; column <= kLastListColumn; ++column)
        combo.setColumnHidden(column, true);
    combo.setTypeAhead(true);
}

void setUpUserNamePickList(MultiColumnCombo& combo, int valueColumn) {
    combo.setBoundColumn(valueColumn);
    combo.setDisplayColumn(kNumberColumn);
    combo.setColumnHidden(kIdColumn, true);
    combo.setColumnHidden(kNumberColumn, false);
    combo.setColumnWidth(kNumberColumn, combo.width());
    for (int column = kDescColumn; column <= kLastListColumn; ++column)
        combo.setColumnHidden(column, true);
}

void showPickedCodeDescription(const MultiColumnCombo& combo, const QString& descCommand,
                               QPlainTextEdit& descriptionBox) {
    const QVariant id = combo.Value();
    if (id.isNull())
        return;
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(descCommand))
        de.close(descCommand);
    ResultSet& found = de.run(descCommand, {id.toLongLong()});
    if (found.recordCount() > 0) {
        const QVariant desc = found.value(0, 0);
        descriptionBox.setPlainText(desc.isNull() ? QString() : desc.toString());
    }
    found.close();
}

ResultSet& editCodeTable(QWidget* owner, const QString& listCommand) {
    if (listCommand == cmd::CPTList)
        showEditor<frmCPTCodes>(owner);
    else if (listCommand == cmd::ModifierList)
        showEditor<frmModifiers>(owner);
    else
        showEditor<frmICD9Codes>(owner);
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(listCommand))
        de.close(listCommand);
    return de.run(listCommand);
}

void pickProcedureDate(QWidget* owner, DateEdit& procedureDate) {
    g_strCalendarDate.clear();
    const QString start = procedureDate.Text().trimmed().isEmpty() ? DateNow() : procedureDate.Text();
    frmCalendar& calendar = FormSlot<frmCalendar>::get();
    calendar.ShowForm(owner, start);
    if (!calendar.bCancelHit)
        procedureDate.setText(g_strCalendarDate);
    FormSlot<frmCalendar>::release();
    g_strCalendarDate.clear();
}

QIcon listEditIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0x90, 0x00), 3.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(5, 11), QPointF(13, 3));
    painter.setPen(QPen(QColor(0xE0, 0x70, 0x70), 3.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(13, 3), QPointF(14.5, 1.5));
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawLine(QPointF(2, 14), QPointF(5, 11));
    return QIcon(pixmap);
}

void setUpChargeGrid(QTableView& grid) {
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setWordWrap(false);
    QFont gridFont = grid.font();
    gridFont.setBold(true);
    gridFont.setPointSize(8);
    grid.setFont(gridFont);
    grid.verticalHeader()->hide();
    // Rows tall enough for the four lines of the ICD cells.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).lineSpacing() * 4 + 6);
    grid.horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: white; padding: 1px; }")
            .arg(kHeaderBlue.name()));
    grid.horizontalHeader()->setHighlightSections(false);
}

} // namespace brevoro::charges
