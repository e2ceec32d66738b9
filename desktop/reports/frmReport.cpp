/*
 * Makes a report from a selection formula and a report type, shows it page by page, and prints it
 * or writes it to PDF. ShowForm calls load, which opens the document, hands it to the page view
 * and starts a timer whose steps lay out the remaining rows a batch at a time. Paging, printing
 * and export can get ahead of that timer, so after laying out more they bring the view and the
 * page label up to date. shownReport finds the current document from the kept type and the flag
 * that load sets. For a modeless type, a second instance does the loading and showing.
 */
#include "desktop/reports/frmReport.h"

#include "common/Error.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/PromptService.h"
#include "desktop/reports/PrintSetupDialog.h"
#include "desktop/reports/ReportEngine.h"
#include "desktop/reports/ReportPageView.h"
#include "desktop/reports/ReportPainter.h"
#include "desktop/reports/ReportTemplates.h"
#include "desktop/reports/TwipsRect.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

namespace brevoro {

namespace {
// One list shared by all instances, created at first use. ShowForm appends to it and the
// destructor removes from it, so it is handed out by reference.
QList<frmReport*>& viewers() {
    static QList<frmReport*> list;
    return list;
}
} // namespace

// The members are created in the order the class declares them: crvReport has to come before the
// tool bar and the page view, and the tool bar before its label, because each serves as a parent
// of the next.
frmReport::frmReport()
    : crvReport(new QWidget(this)), m_toolBar(new QToolBar(crvReport)),
      m_pages(new report::ReportPageView(crvReport)), m_pageLabel(new QLabel(m_toolBar)),
      cmdClose(new QPushButton(QStringLiteral("Close"), this)), m_layoutStep(new QTimer(this)) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(900, 700);

    m_pages->setObjectName(QStringLiteral("crvReportPages"));

    crvReport->setObjectName(QStringLiteral("crvReport"));
    m_toolBar->setObjectName(QStringLiteral("crvReportToolBar"));
    // Each command may read the rest of the report, so each runs through the one event handler.
    const auto action = [this](const char* name, const QString& text, auto slot) {
        // The tool bar owns the action. The handler name is built from the object name, so
        // "actPrint" is connected as "actPrint_Click".
        QAction* a = m_toolBar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connectHandler(a, &QAction::triggered, this, slot, QLatin1String(name) + QStringLiteral("_Click"));
        return a;
    };
    action("actPrint", QStringLiteral("Print..."), &frmReport::crvReport_PrintButtonClicked);
    action("actExport", QStringLiteral("Export to PDF..."), &frmReport::exportToPdf);
    m_toolBar->addSeparator();
    // Wraps a rule that turns the current page into the wanted one. The rule runs at the click,
    // not when the action is made: on page 3 Previous Page gives 2, and on page 1 qMax keeps it at
    // 1.
    const auto goTo = [this](auto page) {
        return [this, page] { goToPage(page(m_pages->currentPage())); };
    };
    action("actFirstPage", QStringLiteral("First Page"), goTo([](int) { return 1; }));
    action("actPreviousPage", QStringLiteral("Previous Page"), goTo([](int at) { return qMax(1, at - 1); }));
    // Beyond the pages laid out so far, the view lays out as far as the page asked for.
    action("actNextPage", QStringLiteral("Next Page"), goTo([](int at) { return at + 1; }));
    // The count of pages may still be growing when this is clicked, so a number past any real page
    // is asked for instead of the count at that moment.
    action("actLastPage", QStringLiteral("Last Page"), goTo([](int) { return std::numeric_limits<int>::max(); }));
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_pageLabel);
    m_toolBar->addSeparator();
    action("actZoomIn", QStringLiteral("Zoom In"), [this] { m_pages->zoomIn(); });
    action("actZoomOut", QStringLiteral("Zoom Out"), [this] { m_pages->zoomOut(); });
    action("actFitWidth", QStringLiteral("Fit Width"), [this] { m_pages->fitToWidth(); });
    action("actWholePage", QStringLiteral("Whole Page"), [this] { m_pages->fitInView(); });

    auto* layout = new QVBoxLayout(crvReport); // owned by crvReport
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages);

    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // The size is set once here. Form_Resize only moves the button and works from this width and
    // height.
    cmdClose->resize(twips::toPixels(1080), twips::toPixels(315));
    connectHandler(cmdClose, &QPushButton::clicked, this, &frmReport::cmdClose_Click,
                   QStringLiteral("cmdClose_Click"));
    // Scrolling through the pages moves the current page too.
    connectHandler(m_pages, &report::ReportPageView::currentPageChanged, this, &frmReport::updatePageLabel,
                   QStringLiteral("crvReport_PageChange"));
    // A zero timer: each step runs once the events waiting before it are handled.
    m_layoutStep->setObjectName(QStringLiteral("tmrLayOut"));
    // Single shot, so crvReport_LayOutMore decides after each step whether another one is due.
    m_layoutStep->setSingleShot(true);
    m_layoutStep->setInterval(0);
    connectHandler(m_layoutStep, &QTimer::timeout, this, &frmReport::crvReport_LayOutMore,
                   QStringLiteral("crvReport_LayOutMore"));
    updatePageLabel();
}

frmReport::~frmReport() {
    // Does nothing for an instance that was never listed, such as a modal viewer.
    viewers().removeAll(this);
}

QList<frmReport*> frmReport::openViewers() {
    // Returns a copy, so a caller can close viewers while walking the list although each one
    // removes itself from the shared list when it is destroyed.
    return viewers();
}

std::function<void(frmReport&, QWidget*)>& frmReport::modalShow() {
    static std::function<void(frmReport&, QWidget*)> show = [](frmReport& viewer, QWidget* owner) {
        showModal(viewer, owner);
    };
    return show;
}

std::function<bool(QPrinter&, QWidget*)>& frmReport::printerSetup() {
    static std::function<bool(QPrinter&, QWidget*)> setup = [](QPrinter& printer, QWidget* parent) {
        // Our own dialog, not Qt's: Qt's lists and reads the files of the home folder (see
        // PrintSetupDialog.h). The pages to offer are the printer's range, which the caller set.
        report::PrintSetupDialog dialog(printer, printer.toPage(), QPrinterInfo::availablePrinterNames(),
                                        QPrinterInfo::defaultPrinterName(), parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return setup;
}

// The type starts at -1 and can be set without a report being loaded, so the flag and the range
// are tested before m_reports is indexed. kReportTypeCount must not exceed the 16 slots of that
// array. The pointer leads into the slot itself: it lasts as long as this window, and loading the
// same type again replaces the document behind it.
const report::ReportDocument* frmReport::shownReport() const {
    if (!m_showsReport || m_rptType < 0 || m_rptType >= report::kReportTypeCount)
        return nullptr;
    const auto& slot = m_reports[size_t(m_rptType)];
    return slot ? &*slot : nullptr;
}

int frmReport::currentPage() const {
    return m_pages->currentPage();
}

void frmReport::goToPage(int page) {
    m_pages->setCurrentPage(page);
    updatePageLabel();
}

// The type is stored first because shownReport looks the document up by it. With a blank formula
// in a new window no document is opened, the view gets null, the label reads "No report" and the
// timer stays idle.
void frmReport::load(const QString& sqlString, qint32 rptType) {
    m_rptType = rptType;
    if (!sqlString.trimmed().isEmpty()) {
        const QString design = report::templateForType(rptType);
        if (!design.isEmpty()) {
            WaitCursor wait;
            // An unknown type has an empty design name and never reaches this index. The flag is
            // set only after openReport has returned, so an exception in a new window leaves it
            // showing no report.
            m_reports[size_t(rptType)] = report::openReport(g_strDatabasePath, report::reportTemplate(design),
                                                            sqlString, QDate::currentDate());
            m_showsReport = true;
        }
    }
    // The view paints each page when it comes into view; nothing is painted ahead.
    m_pages->setDocument(shownReport());
    updatePageLabel();
    if (shownReport() && !shownReport()->isLaidOut())
        m_layoutStep->start();
}

// The document is tested again at each step, because printing or paging may have finished the
// layout since the timer was started.
void frmReport::crvReport_LayOutMore() {
    const report::ReportDocument* document = shownReport();
    if (!document || document->isLaidOut())
        return;
    // Short enough that a key or a click waits no longer than a frame.
    constexpr qint64 kStepMs = 15;
    QElapsedTimer step;
    step.start();
    // The clock is read only between batches, so each step lays out at least one batch and may
    // overrun by part of one. If a batch takes 6 ms, the loop goes on at 6 and 12 ms and stops at
    // 18, after three batches or at most 768 rows.
    while (!document->layOutRows(256) && step.elapsed() < kStepMs) {
    }
    // The view is told first, since updatePageLabel takes the count of pages from it.
    m_pages->documentLaidOutFurther();
    updatePageLabel();
    // A step that failed ends here: its error is shown once, and no further step follows.
    if (!document->isLaidOut())
        m_layoutStep->start();
}

const report::ReportDocument* frmReport::wholeShownReport() {
    const report::ReportDocument* document = shownReport();
    if (document && !document->isLaidOut()) {
        WaitCursor wait;
        // Called for its effect, not its result: counting the pages lays out all that remain. A
        // timer step still waiting then finds the document finished and returns.
        document->pageCount();
        m_pages->documentLaidOutFurther();
        updatePageLabel();
    }
    return document;
}

void frmReport::ShowForm(QWidget* p_frmOwner, const QString& sqlString, qint32 rptType) {
    passUp(QStringLiteral("frmReport"), QStringLiteral("ShowForm"), [&] {
        if (report::isModalType(rptType)) {
            load(sqlString, rptType);
            // Set before the show, so that the window comes up maximized.
            setWindowState(windowState() | Qt::WindowMaximized);
            modalShow()(*this, p_frmOwner);
            return;
        }
        // A window of its own, which lives until the user closes it.
        m_rptType = rptType;
        // load runs before the viewer is listed or visible, so if it throws, the unique_ptr
        // deletes the viewer and no empty window stays behind. After release() the viewer belongs
        // to WA_DeleteOnClose, and its destructor takes it off the list.
        auto viewer = std::make_unique<frmReport>();
        viewer->load(sqlString, rptType);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewers().append(viewer.get());
        viewer.release()->showMaximized();
    });
}

void frmReport::cmdClose_Click() {
    // Closing, not hiding, is what sets off WA_DeleteOnClose; a modeless viewer that was only
    // hidden would stay in openViewers.
    close();
}

void frmReport::crvReport_PrintButtonClicked() {
    // The whole report is laid out before the dialog opens, because the page range offered there
    // needs the final count.
    const report::ReportDocument* document = wholeShownReport();
    if (!document)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(report::pageLayout(*document));
    printer.setDocName(document->title());
    // Must be set before printerSetup, which takes the last page on offer from toPage(). A report
    // of 12 pages offers 1 to 12.
    printer.setFromTo(1, int(document->pageCount()));
    if (!printerSetup()(printer, this))
        return;
    report::printDocument(printer, *document, m_pages->currentPage());
}

void frmReport::exportToPdf() {
    const report::ReportDocument* document = shownReport();
    if (!document)
        return;
    // The path is asked for before the rest is laid out, so a user who cancels does not wait for
    // the layout.
    const std::optional<QString> path = PromptService::current().chooseSaveFile(
        this, QStringLiteral("Export Report"),
        QDir::home().filePath(document->title() + QStringLiteral(".pdf")), QStringLiteral("PDF files (*.pdf)"));
    if (!path)
        return;
    // Lays out the same document in place, so the pointer taken above stays good and the result is
    // not needed.
    wholeShownReport();
    if (!report::writePdf(*document, *path))
        msgBox(QStringLiteral("The report could not be written to %1.").arg(QDir::toNativeSeparators(*path)),
               PromptButtons::Ok, PromptIcon::Exclamation, QString(), this);
}

// A count above 0 implies a document, so the later branches use it without a null test. On page 3
// of 12 the label reads "Page 3" during layout and "Page 3 of 12" once it is done.
void frmReport::updatePageLabel() {
    const report::ReportDocument* document = shownReport();
    const int count = document ? m_pages->pageCount() : 0;
    if (count == 0)
        m_pageLabel->setText(QStringLiteral("No report"));
    else if (document->isLaidOut())
        m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_pages->currentPage()).arg(count));
    else // the count of pages is known once every page is laid out
        m_pageLabel->setText(QStringLiteral("Page %1").arg(m_pages->currentPage()));
}

void frmReport::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

// The Close button in the lower right corner, the viewer above it.
void frmReport::Form_Resize() {
    const int gap = twips::toPixels(120);
    // The button is placed first because the viewer's height follows from its y. With a gap of 8
    // pixels, a button 21 high and a window 700 high, the button sits at 671 and the viewer is 663
    // high. qMax keeps a very small window from giving negative values.
    cmdClose->move(qMax(0, width() - gap - cmdClose->width()), qMax(0, height() - gap - cmdClose->height()));
    crvReport->setGeometry(0, 0, width(), qMax(0, cmdClose->y() - gap));
}

} // namespace brevoro
