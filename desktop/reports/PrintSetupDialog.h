#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace brevoro::report {

// "Print": the printer, the number of copies and the pages of a report to print. It stands in for Qt's
// print dialog, whose print-to-file part lists the home folder through a file system model and reads the
// files it lists to learn their type: a read of the database file outside the engine drops the engine's
// locks on it when it is closed again. This dialog touches no file; a report goes to a file through the
// viewer's PDF export, whose file dialog names files without reading them.
class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Offers the printers named (the system's: QPrinterInfo) and starts from the printer's settings: its
    // page range (pageCount pages) and copies, and its printer, else the default one.
    PrintSetupDialog(QPrinter& printer, int pageCount, const QStringList& printers,
                     const QString& defaultPrinter, QWidget* parent = nullptr);

    // Sets the printer up with what the dialog holds: a printer of the system, never a file.
    void accept() override;

    QComboBox* cmbPrinter;
    QSpinBox* spnCopies;
    QRadioButton* optAllPages;
    QRadioButton* optCurrentPage;
    QRadioButton* optPageRange;
    QSpinBox* spnFromPage;
    QSpinBox* spnToPage;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;

private:
    QPrinter& m_printer;
};

} // namespace brevoro::report
