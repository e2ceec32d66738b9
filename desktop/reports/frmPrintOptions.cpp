/*
 * Asks whether a report shows several records per page or one, then opens the report viewer with
 * the matching report type. ShowForm keeps the query text and the base type in the dialog, and the
 * OK handler combines that type with the chosen radio button and passes both on. load must
 * therefore run before OK can be handled, as ShowForm ensures.
 */
#include "desktop/reports/frmPrintOptions.h"

#include "desktop/core/FormSlot.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/reports/TwipsRect.h"
#include "desktop/reports/frmReport.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace brevoro {

frmPrintOptions::frmPrintOptions()
    : Frame1(new QGroupBox(QStringLiteral("Display Options"), this)),
      radioPrintOptions{new QRadioButton(QStringLiteral("Multiple Records Per Page"), Frame1),
                        new QRadioButton(QStringLiteral("One Record Per Page"), Frame1)},
      cmdOK(new QPushButton(QStringLiteral("&Run Report"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("frmPrintOptions"));
    setWindowTitle(QStringLiteral("Report Display Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips::toPixels(3672), twips::toPixels(1812));

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    Frame1->setGeometry(twipsRect(150, 120, 3375, 975));
    radioPrintOptions[0]->setObjectName(QStringLiteral("radioPrintOptions_0"));
    radioPrintOptions[0]->setGeometry(twipsRect(120, 240, 2415, 375));
    radioPrintOptions[1]->setObjectName(QStringLiteral("radioPrintOptions_1"));
    radioPrintOptions[1]->setGeometry(twipsRect(120, 600, 2415, 255));
    for (QRadioButton* radio : radioPrintOptions) {
        // The weight is set before sizeHint is read, since the hint depends on the font. The
        // button is then widened if its caption needs more than the designed width, and never
        // narrowed.
        radio->setStyleSheet(QStringLiteral("font-weight: normal;"));
        radio->resize(qMax(radio->width(), radio->sizeHint().width()), radio->height());
    }

    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(510, 1320, 1215, 375));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(1950, 1320, 1215, 375));
    connectHandler(cmdOK, &QPushButton::clicked, this, &frmPrintOptions::cmdOK_Click,
                   QStringLiteral("cmdOK_Click"));
    connectHandler(cmdCancel, &QPushButton::clicked, this, &frmPrintOptions::cmdCancel_Click,
                   QStringLiteral("cmdCancel_Click"));
}

// Types 0, 6 and 14 each have a counterpart with one record per page: a kept 6 gives 13 with
// onePerPage and stays 6 without. Other types give -1, meaning no report.
qint32 frmPrintOptions::chosenType(qint32 keptType, bool onePerPage) {
    switch (keptType) {
    case 0:
        return onePerPage ? 12 : 0;
    case 6:
        return onePerPage ? 13 : 6;
    case 14:
        return onePerPage ? 15 : 14;
    default:
        return -1;
    }
}

void frmPrintOptions::load(const QString& sqlString, qint32 rptType) {
    m_sqlString = sqlString;
    m_rptType = rptType;
    // The buttons share Frame1 as parent, so Qt unchecks the other one. A choice made in an
    // earlier show is not carried over.
    radioPrintOptions[0]->setChecked(true);
}

// One function shared by all dialogs of this class; assigning to the returned reference changes
// how each of them is shown.
std::function<void(frmPrintOptions&, QWidget*)>& frmPrintOptions::modalShow() {
    static std::function<void(frmPrintOptions&, QWidget*)> show =
        [](frmPrintOptions& dialog, QWidget* owner) { showModal(dialog, owner); };
    return show;
}

void frmPrintOptions::ShowForm(QWidget* p_frmOwner, const QString& sqlString, qint32 rptType) {
    load(sqlString, rptType);
    modalShow()(*this, p_frmOwner);
}

void frmPrintOptions::cmdOK_Click() {
    runEventHandler(this, [&] {
        // Testing the second button is enough, as the two exclude each other. On -1 the dialog
        // stays visible and no report is shown.
        const qint32 type = chosenType(m_rptType, radioPrintOptions[1]->isChecked());
        if (type >= 0) {
            hide();
            FormSlot<frmReport>::get().ShowForm(this, m_sqlString, type);
        }
        FormSlot<frmReport>::release();
    });
}

// The kept query and type remain until the next load overwrites them.
void frmPrintOptions::cmdCancel_Click() {
    hide();
}

} // namespace brevoro
