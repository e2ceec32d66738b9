#include "desktop/codes/frmSelectSpeciality.h"

#include "common/Error.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevoro {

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
    SSOleDBCombo1 = new QComboBox(this);
    SSOleDBCombo1->setObjectName(QStringLiteral("SSOleDBCombo1"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(SSOleDBCombo1);
    layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectSpeciality::cmdOK_Click);
}

void frmSelectSpeciality::prepare() {
    m_specialties = codes::masterSpecialties();
    SSOleDBCombo1->clear();
    for (const codes::Specialty& s : m_specialties)
        SSOleDBCombo1->addItem(s.displayName);
    SSOleDBCombo1->setCurrentIndex(-1);
}

void frmSelectSpeciality::ShowForm(QWidget* p_frmOwner) {
    {
        WaitCursor wait;
        prepare();
    }
    showModal(*this, p_frmOwner);
}

void frmSelectSpeciality::cmdOK_Click() {
    const int chosen = SSOleDBCombo1->currentIndex();
    if (chosen < 0 || chosen >= m_specialties.size())
        return;
    try {
        WaitCursor wait;
        codes::seedFromSpecialty(m_specialties.at(chosen));
        hide();
    } catch (BrevoroError& e) {
        e.setSource(QStringLiteral("frmSelectSpeciality.Select Speciality OK Click.") + e.source());
        msgBox(wrappedDescription(
                   QStringLiteral("An unexpected error occurred on the select speciality form:"),
                   e.description(), e.number(), e.source(), deBrevoroPC::instance().BrevoroConnPC().errors()),
               PromptButtons::Ok, PromptIcon::Exclamation, kProgramTitle, this);
    }
}

} // namespace brevoro
