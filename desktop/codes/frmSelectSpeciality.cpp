/*
 * Shows a modal pick list of specialties and, on OK, hands the chosen one to the seeding code.
 * ShowForm first calls prepare, which keeps the master list in two forms: the m_specialties list
 * and the open result set bound to the combo. Both hold the same rows in the same order, so the
 * row number the combo reports in cmdOK_Click indexes m_specialties directly. A successful seed
 * hides the dialog; a BrevoroError leaves it open under a message.
 */
#include "desktop/codes/frmSelectSpeciality.h"

#include "common/Error.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/MultiColumnCombo.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevoro {

namespace {
constexpr int kDisplayNameColumn = 2;
}

frmSelectSpeciality::frmSelectSpeciality() {
    setObjectName(QStringLiteral("frmSelectSpeciality"));
    setWindowTitle(QStringLiteral("Select Speciality"));
    Label1 = new QLabel(
        QStringLiteral("Select your specialty.  This will be used to prepolulate the CPT and ICD-9 "
                       "lists used in Brevoro 3.0.") +
            QString(110, QLatin1Char(' ')) +
            QStringLiteral("WARNING This operation can only be performed once.  If the wrong "
                           "speciality is selected then you will have to reinstall Brevoro."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    SSOleDBCombo1 = new MultiColumnCombo(QStringLiteral("SSOleDBCombo1"), this);
    // No caption stands beside the list, so it carries its name itself, its typing part too.
    SSOleDBCombo1->setAccessibleName(QStringLiteral("Specialty"));
    SSOleDBCombo1->lineEdit()->setAccessibleName(QStringLiteral("Specialty"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(SSOleDBCombo1);
    layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    connectHandler(cmdOK, &QPushButton::clicked, this, &frmSelectSpeciality::cmdOK_Click,
                   QStringLiteral("cmdOK_Click"));
}

// The pick list shows the master list's display names alone.
void frmSelectSpeciality::prepare() {
    // This has to precede setList: the call closes a master list that is already open and runs the
    // command again, and the combo must be bound to that fresh result.
    m_specialties = codes::masterSpecialties(); // leaves rsMasterTableList open for the pick list
    SSOleDBCombo1->setList(&deBrevoroPC::instance().rs(cmd::MasterTableList));
    SSOleDBCombo1->setBoundColumn(kDisplayNameColumn);
    for (int column : {0, 1, 3, 4})
        SSOleDBCombo1->setColumnHidden(column, true);
    SSOleDBCombo1->setColumnWidth(kDisplayNameColumn, SSOleDBCombo1->width());
    SSOleDBCombo1->setText(QString());
}

void frmSelectSpeciality::ShowForm(QWidget* p_frmOwner) {
    {
        // The inner block ends the wait cursor's scope before showModal, which would otherwise
        // hold it for as long as the user is choosing.
        WaitCursor wait;
        prepare();
    }
    showModal(*this, p_frmOwner);
}

void frmSelectSpeciality::cmdOK_Click() {
    const int chosen = SSOleDBCombo1->rowOfText();
    // An empty box, or a row number outside 0 to size - 1, ends the click silently with the dialog
    // still open.
    if (SSOleDBCombo1->Text().isEmpty() || chosen < 0 || chosen >= m_specialties.size())
        return;
    try {
        WaitCursor wait;
        // Returns only after its transaction has committed; a throw skips hide(), so the user can
        // pick again.
        codes::seedFromSpecialty(m_specialties.at(chosen));
        hide();
    } catch (BrevoroError& e) {
        // Puts this handler in front of the source the error already carries, so the message shows
        // the path from the form down to where it arose.
        e.setSource(QStringLiteral("frmSelectSpeciality.Select Speciality OK Click.") + e.source());
        msgBox(wrappedDescription(
                   QStringLiteral("An unexpected error occurred on the select speciality form:"),
                   e.description(), e.number(), e.source(), deBrevoroPC::instance().BrevoroConnPC().errors()),
               PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
}

} // namespace brevoro
