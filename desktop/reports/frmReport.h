#pragma once

#include "desktop/reports/ReportLayout.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QPushButton;
class QTimer;
class QToolBar;

namespace brevoro {

namespace report {
class ReportPageView;
}

// The report viewer. ShowForm makes the report of a type (0 to 15) from the caller's selection formula
// and shows it page by page, with printing and export to PDF. The first page shows as soon as its rows
// are read; the rest are laid out in short steps between the user's events, or when the user pages to
// them, and printing and export wait for the whole. Types 5 and 11 show modally over the owner;
// every other type opens a viewer window of its own and returns at once, so that several reports can
// stay open side by side whatever the caller does with this instance afterwards.
class frmReport : public QDialog {
    Q_OBJECT
public:
    frmReport();
    ~frmReport() override;

    // Errors go to the caller with "Module: frmReport" and "Sub: ShowForm" added; no window is shown then.
    void ShowForm(QWidget* p_frmOwner, const QString& sqlString, qint32 rptType);
    // ShowForm's steps before the window shows: keeps the type and prepares its report unless the formula
    // is blank or the type unknown.
    void load(const QString& sqlString, qint32 rptType);

    qint32 reportType() const { return m_rptType; }
    // The report the viewer shows; null while it shows none.
    const report::ReportDocument* shownReport() const;
    // The modeless viewers that ShowForm opened and the user has not closed yet.
    static QList<frmReport*> openViewers();

    // Shows a modal viewer over its owner until it is closed. Tests replace it to look at the viewer.
    static std::function<void(frmReport&, QWidget*)>& modalShow();
    // Sets the printer up and asks for the pages to print; false when the user cancelled. Tests replace it.
    static std::function<bool(QPrinter&, QWidget*)>& printerSetup();
    // The page at the top of the view (from 1; 0 without a report), and a move to another.
    int currentPage() const;
    void goToPage(int page);

    void cmdClose_Click();
    // The viewer's print button: printer set-up, then print, for the kept type's report.
    void crvReport_PrintButtonClicked();
    // The viewer's export: the pages as a PDF file the user names, the owner's alone.
    void exportToPdf();
    // One step of laying out the shown report's further pages, between the user's events.
    void crvReport_LayOutMore();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Resize();
    void updatePageLabel();
    // Lays out the shown report's remaining pages, with the hourglass, before it is printed or written.
    const report::ReportDocument* wholeShownReport();

    QWidget* crvReport;
    QToolBar* m_toolBar;
    report::ReportPageView* m_pages;
    QLabel* m_pageLabel;
    QPushButton* cmdClose;
    QTimer* m_layoutStep;

    qint32 m_rptType = -1;
    // One report per type, made the first time the type is shown in this window.
    std::array<std::optional<report::ReportDocument>, 16> m_reports;
    bool m_showsReport = false;
};

} // namespace brevoro
