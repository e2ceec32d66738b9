// The details window's attachment (attach, detach, open), the charge report and the charge window.
#include "desktop/details/frmDetails.h"

#include "common/ColumnNames.h"
#include "common/Error.h"
#include "common/Schema.h"
#include "common/Utilities.h"
#include "desktop/charges/frmCharges.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/details/DetailsRules.h"
#include "desktop/details/OpenOnce.h"
#include "desktop/reports/frmReport.h"

#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

namespace brevoro {

using namespace details;

namespace {
// A command whose failure the user sees with the handler's name, the window staying open.
template <typename Body> void reportFailures(QWidget* window, const QString& handler, Body&& body) {
    // A BrevoroError stops here; an exception of another type passes through to the caller. The
    // module and handler names are added before description() is read for the message box.
    try {
        body();
    } catch (BrevoroError& e) {
        appendModuleSub(e, QStringLiteral("frmDetails"), handler);
        msgBox(e.description(), PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, window);
    }
}
} // namespace

// True when there is no stored visit to write a path to, so the attachment handlers use
// m_strPendingFilePath instead of the record.
bool frmDetails::addingVisitOrNoVisitList() const {
    return m_intVisitMode == visitmode::Adding || !m_records->hasPatient();
}

// Attach and detach are enabled in turn: with a file, Detach and the picture are on and Attach is
// off; without one, the reverse.
void frmDetails::showAttachment(bool attached) {
    button("cmdAttachFile")->setEnabled(!attached);
    button("cmdDetachFile")->setEnabled(attached);
    m_imgAttachment->setVisible(attached);
}

void frmDetails::cmdAttachFile_Click() {
    RefreshNeeded = true;
    const QString chosen = PromptService::current()
                               .chooseOpenFile(this, kAttachFileTitle, QString(), QString())
                               .value_or(QString());
    const int limit = schema::maxLength(tbl::Visit_T, col::File_Path_NV);
    // A path exactly as long as the column is accepted. A longer one returns before anything is
    // stored, so the earlier path, the buttons and the picture stay as they were.
    if (chosen.size() > limit) {
        msgBox(
            QStringLiteral("The path of the file is longer than the %1 characters an attachment can hold: %2")
                .arg(limit)
                .arg(chosen),
            PromptButtons::Ok, PromptIcon::Exclamation, kAttachFileTitle, this);
        return;
    }
    if (addingVisitOrNoVisitList())
        m_strPendingFilePath = chosen;
    else if (m_records->hasVisit())
        // The path alone: whatever is typed into the visit's fields waits for its save.
        m_records->setVisitValue(col::File_Path_NV, chosen);
    showAttachment(!chosen.isEmpty());
}

void frmDetails::cmdDetachFile_Click() {
    RefreshNeeded = true;
    // While a visit is being added, the path lives in the pending field and Enter is pointed at
    // Save Visit. Otherwise the stored visit's column is emptied at once and Add PT becomes the
    // default button.
    if (m_intVisitMode == visitmode::Adding) {
        m_strPendingFilePath.clear();
        button("cmdSaveVisit")->setDefault(true);
        button("cmdSaveVisit")->setFocus();
    } else {
        if (m_records->hasVisit())
            m_records->setVisitValue(col::File_Path_NV, QString());
        QPushButton* add = button("cmdAddPatient");
        add->setDefault(true);
        if (add->isEnabled())
            add->setFocus();
    }
    showAttachment(false);
}

void frmDetails::imgAttachment_Click() {
    const QString path = addingVisitOrNoVisitList() ? m_strPendingFilePath
                                                    : m_records->visitValue(col::File_Path_NV).toString();
    if (path.isEmpty())
        return;
    // Only a regular file is handed to its program: a folder, a device or a pipe is refused.
    const QFileInfo info(path);
    // A path that does not exist passes this test on purpose: the -2 from RunShellExecute below
    // then brings up the missing-file message.
    if (info.exists() && !info.isFile()) {
        msgBox(notAFileText(path), PromptButtons::Ok, PromptIcon::Exclamation, kNotAFileTitle, this);
        return;
    }
    if (RunShellExecute(QStringLiteral("Open"), path, QString(), QString(), 1) == -2)
        msgBox(missingAttachmentText(path), PromptButtons::Ok, PromptIcon::Exclamation,
               kMissingAttachmentTitle, this);
}

void frmDetails::cmdPrint_Click() {
    reportFailures(this, QStringLiteral("cmdPrint_Click"), [&] {
        // Without a current visit the id passed on is 0, so the formula is still built from the
        // patient's id.
        const qint64 visitId = m_records->hasVisit() ? m_records->visitId() : 0;
        const QString formula = chargeReportFormula(m_records->patientId(), visitId);
        openOnce<frmReport>([&](frmReport& viewer) { viewer.ShowForm(this, formula, kChargeReportType); });
    });
}

void frmDetails::cmdViewCharge_Click() {
    reportFailures(this, QStringLiteral("cmdViewCharge_Click"), [&] {
        openOnce<frmCharges>([&](frmCharges& charges) {
            charges.ShowForm(this, 4, m_records->visitId(), m_records->patientId());
            // The flag is read after ShowForm returns. It is raised here but not lowered, so a
            // refresh already asked for by another handler is kept.
            if (charges.RefreshNeeded) {
                RefreshNeeded = true;
                UpdateVisitCount();
            }
        });
    });
}

} // namespace brevoro
