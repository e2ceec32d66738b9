/*
 * Lets the user choose printer, copies and pages for a print job, starting from the settings the
 * given QPrinter already has. The constructor fills the controls from the printer, links them and
 * lays them out. The printer itself is not changed until accept writes the choices into it, so
 * cancelling leaves it as it was. It is held by reference and must outlive the dialog.
 */
#include "desktop/reports/PrintSetupDialog.h"

#include "desktop/core/HandlerConnector.h"
#include "desktop/reports/ReportDialogSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brevoro::report {

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, int pageCount, const QStringList& printers,
                                   const QString& defaultPrinter, QWidget* parent)
    : QDialog(parent), cmbPrinter(reportdialog::named<QComboBox>(this, "cmbPrinter")),
      spnCopies(reportdialog::named<QSpinBox>(this, "spnCopies")),
      optAllPages(reportdialog::named<QRadioButton>(this, "optAllPages", QStringLiteral("&All pages"))),
      optCurrentPage(
          reportdialog::named<QRadioButton>(this, "optCurrentPage", QStringLiteral("C&urrent page"))),
      optPageRange(reportdialog::named<QRadioButton>(this, "optPageRange", QStringLiteral("&Pages from"))),
      spnFromPage(reportdialog::named<QSpinBox>(this, "spnFromPage")),
      spnToPage(reportdialog::named<QSpinBox>(this, "spnToPage")),
      cmdPrint(reportdialog::named<QPushButton>(this, "cmdPrint", QStringLiteral("Print"))),
      cmdCancel(reportdialog::named<QPushButton>(this, "cmdCancel", QStringLiteral("Cancel"))),
      m_printer(printer) {
    setObjectName(QStringLiteral("frmPrintSetup"));
    setWindowTitle(QStringLiteral("Print"));

    cmbPrinter->addItems(printers);
    // The printer's present name is kept if it is in the list; otherwise the default is tried.
    const QString chosen = printers.contains(printer.printerName()) ? printer.printerName() : defaultPrinter;
    // indexOf gives -1 for a name that is not listed, which qMax turns into the first entry. With
    // an empty list there is nothing to select and the index stays -1, which accept checks.
    cmbPrinter->setCurrentIndex(qMax(0, printers.indexOf(chosen)));
    cmbPrinter->setEnabled(!printers.isEmpty());
    if (printers.isEmpty())
        cmbPrinter->setPlaceholderText(QStringLiteral("No printer is set up"));
    cmbPrinter->setAccessibleName(QStringLiteral("Printer"));

    // The range is set before the value, because a spin box forces its value into the range it has
    // at that moment.
    spnCopies->setRange(1, 99);
    spnCopies->setValue(qBound(1, printer.copyCount(), 99));
    // A spin box's text part is spoken on its own, so it carries the box's name too.
    const auto nameSpinBox = [](QSpinBox* box, const QString& name) {
        box->setAccessibleName(name);
        if (auto* text = box->findChild<QLineEdit*>())
            text->setAccessibleName(name);
    };
    nameSpinBox(spnCopies, QStringLiteral("Copies"));

    // A page count of 0 still gives the range 1 to 1, so the boxes hold a valid page number.
    const int last = qMax(1, pageCount);
    for (QSpinBox* page : {spnFromPage, spnToPage})
        page->setRange(1, last);
    spnFromPage->setValue(qBound(1, printer.fromPage(), last));
    // A toPage of 0 means that no range was set, so the last page is used. With 10 pages, 0 and 0
    // show as 1 to 10, and a toPage of 15 is cut to 10.
    spnToPage->setValue(printer.toPage() > 0 ? qBound(1, printer.toPage(), last) : last);
    nameSpinBox(spnFromPage, QStringLiteral("From Page"));
    nameSpinBox(spnToPage, QStringLiteral("To Page"));
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        optCurrentPage->setChecked(true);
        break;
    case QPrinter::PageRange:
        optPageRange->setChecked(true);
        break;
    case QPrinter::AllPages:
    // There is no button for a selection, so it is shown as all pages.
    case QPrinter::Selection:
        optAllPages->setChecked(true);
        break;
    }
    const auto rangeChosen = [this] {
        spnFromPage->setEnabled(optPageRange->isChecked());
        spnToPage->setEnabled(optPageRange->isChecked());
    };
    // toggled also fires when another option takes over, so this one connection both enables and
    // disables the page boxes.
    connectHandler(optPageRange, &QRadioButton::toggled, this, rangeChosen,
                   QStringLiteral("optPageRange_Click"));
    // Called once by hand, because the option was set before the connection was made and its
    // signal has passed.
    rangeChosen();
    // The range stays a range: the first page never after the last.
    connectHandler(
        spnFromPage, &QSpinBox::valueChanged, this,
        [this](int from) { spnToPage->setValue(qMax(from, spnToPage->value())); },
        QStringLiteral("spnFromPage_Change"));
    // The two handlers do not call each other endlessly, because setValue signals only a real
    // change. With 3 to 5, setting the end to 2 moves the start to 2; the other handler then asks
    // for max(2, 2), which is already there.
    connectHandler(
        spnToPage, &QSpinBox::valueChanged, this,
        [this](int to) { spnFromPage->setValue(qMin(to, spnFromPage->value())); },
        QStringLiteral("spnToPage_Change"));

    auto* form = new QFormLayout;
    auto* printerLabel = new QLabel(QStringLiteral("P&rinter:"));
    // The buddy makes the label's underlined key move the focus to the control beside it.
    printerLabel->setBuddy(cmbPrinter);
    form->addRow(printerLabel, cmbPrinter);
    auto* copiesLabel = new QLabel(QStringLiteral("Cop&ies:"));
    copiesLabel->setBuddy(spnCopies);
    form->addRow(copiesLabel, spnCopies);

    auto* pages = reportdialog::named<QGroupBox>(this, "fraPages", QStringLiteral("Pages"));
    auto* range = new QHBoxLayout;
    range->addWidget(optPageRange);
    range->addWidget(spnFromPage);
    auto* toLabel = new QLabel(QStringLiteral("&to"));
    toLabel->setBuddy(spnToPage);
    range->addWidget(toLabel);
    range->addWidget(spnToPage);
    range->addStretch();
    // Laying the three options out inside one group box gives them the same parent, which is what
    // makes radio buttons exclude each other.
    auto* pageRows = new QVBoxLayout(pages);
    pageRows->addWidget(optAllPages);
    pageRows->addWidget(optCurrentPage);
    pageRows->addLayout(range);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdPrint, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    cmdPrint->setDefault(true);
    // Without printers only Cancel can be used.
    cmdPrint->setEnabled(!printers.isEmpty());
    // accept is virtual, so the Print button runs the override below and not just the base
    // version.
    connectHandler(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept,
                   QStringLiteral("cmdPrint_Click"));
    connectHandler(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject,
                   QStringLiteral("cmdCancel_Click"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // Comes last, as the size hint depends on everything in the layout.
    setFixedSize(sizeHint());
}

// Writes the choices into the caller's printer and closes the dialog. With no printer selected it
// returns at once, so the dialog stays open and the printer is untouched.
void PrintSetupDialog::accept() {
    if (cmbPrinter->currentIndex() < 0)
        return;
    m_printer.setOutputFormat(QPrinter::NativeFormat);
    // An empty file name turns off printing to a file that may have been set earlier, so the job
    // goes to the printer chosen here.
    m_printer.setOutputFileName(QString());
    m_printer.setPrinterName(cmbPrinter->currentText());
    m_printer.setCopyCount(spnCopies->value());
    if (optPageRange->isChecked()) {
        m_printer.setPrintRange(QPrinter::PageRange);
        // The page numbers are written only for a page range; the other options set just the range
        // mode.
        m_printer.setFromTo(spnFromPage->value(), spnToPage->value());
    } else {
        m_printer.setPrintRange(optCurrentPage->isChecked() ? QPrinter::CurrentPage : QPrinter::AllPages);
    }
    // Called last, because it ends the dialog with the accepted result, and by then the printer
    // must hold all the choices.
    QDialog::accept();
}

} // namespace brevoro::report
