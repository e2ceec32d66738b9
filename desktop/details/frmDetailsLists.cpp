// The details window's pick lists: the allergy and medication lists whose picks are appended to a box,
// the combo boxes with their lists and display rules, an empty list that opens its editor, and the edit
// buttons beside the combos.
#include "desktop/details/frmDetails.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmList.h"
#include "desktop/details/DetailsRules.h"
#include "desktop/details/OpenOnce.h"
#include "desktop/lists/frmAllergies.h"
#include "desktop/lists/frmLocations.h"
#include "desktop/lists/frmMedications.h"
#include "desktop/lists/frmPhysicians.h"
#include "desktop/lists/frmVisitTypes.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace brevoro {

using namespace details;

namespace {
// Opens a list editor modally over the window and releases it when it returns.
template <typename Editor> void openEditor(QWidget* owner) {
    openOnce<Editor>([owner](Editor& editor) { editor.ShowForm(owner); });
}

// The shared result set of a list command, run when it is not open.
ResultSet& openList(const QString& command) {
    deBrevoroPC& de = deBrevoroPC::instance();
    ResultSet& list = de.rs(command);
    if (!list.isOpen())
        de.run(command);
    return list;
}

// Closes the list's result set and runs its command again.
ResultSet& rerunList(const QString& command) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(command))
        de.close(command);
    return de.run(command);
}

void showEmptyListNotice(QWidget* parent) {
    msgBox(kEmptyListText, PromptButtons::Ok, PromptIcon::None, kPickListTitle, parent);
}
} // namespace

void frmDetails::bindLists() {
    bindGenderList(m_ssoledbcboGender_CH);
    for (PickCombo* combo :
         {m_SSOleDBComboPhysician, m_SSOleDBComboReferingPhysician, m_SSOleDBComboAssisting})
        bindComboList(combo, openList(cmd::PhysicianList), col::Physician_ID,
                      {col::Physician_Last_Name_NV, col::Physician_First_Name_NV});
    bindChargingPhysicianList();
    bindComboList(m_ssoledbcboLocation_NV, openList(cmd::LocationList), col::Location_Desc_NV,
                  {col::Location_Desc_NV});
    bindComboList(m_ssoledbcboVisit_Type_NV, openList(cmd::VisitTypeList), col::Visit_Type_Desc_NV,
                  {col::Visit_Type_Desc_NV});
}

void frmDetails::bindChargingPhysicianList() {
    // The Pocket PC platform shows the next column beside the user name.
    QStringList shown{col::Charging_Physician_NV};
    if (g_blnPocketPC)
        shown.append(openList(cmd::ChargingPhysician).fields().value(2));
    bindComboList(m_ssoledbcboChargingPhysician, openList(cmd::ChargingPhysician), col::Charging_Physician_ID,
                  shown);
}

void frmDetails::appendFromPickList(QPlainTextEdit* box, const QString& command, const QString& caption,
                                    int subject) {
    ResultSet& list = openList(command);
    if (list.recordCount() <= 0) {
        showEmptyListNotice(this);
        if (subject == frmList::Allergies)
            openEditor<frmAllergies>(this);
        else
            openEditor<frmMedications>(this);
        return;
    }
    openOnce<frmList>([&](frmList& pickList) {
        pickList.ShowForm(this, list, 1, caption, subject);
        if (!pickList.UserCancel)
            box->setPlainText(appendPicks(box->toPlainText(), pickList.selectedTexts()));
    });
}

void frmDetails::cmdAddAllergy_Click() {
    appendFromPickList(m_txtAllergies_NT, cmd::AllergyList, QStringLiteral("Allergies"), frmList::Allergies);
}

void frmDetails::cmdAddMedication_Click() {
    appendFromPickList(m_txtMedication_NT, cmd::MedicationList, QStringLiteral("Medications"),
                       frmList::Medications);
}

void frmDetails::physicianPicked(PickCombo* combo) {
    const QString id = comboText(combo);
    // Read afresh, so that a physician added elsewhere meanwhile is found.
    ResultSet& list = rerunList(cmd::PhysicianList);
    if (id.isEmpty() || list.recordCount() == 0)
        return;
    const int row = list.find(col::Physician_ID, id);
    if (row < 0)
        return;
    if (combo == m_SSOleDBComboPhysician)
        m_lngPhysicianID = list.value(row, col::Physician_ID).toLongLong();
    setComboText(combo, QString());
    setComboText(combo, physicianDisplayName(list.value(row, col::Physician_Last_Name_NV),
                                             list.value(row, col::Physician_First_Name_NV)));
}

void frmDetails::chargingPhysicianPicked() {
    const QString id = comboText(m_ssoledbcboChargingPhysician);
    ResultSet& list = rerunList(cmd::ChargingPhysician);
    if (id.isEmpty() || list.recordCount() == 0)
        return;
    const int row = list.find(col::Charging_Physician_ID, id);
    if (row < 0)
        return;
    setComboText(m_ssoledbcboChargingPhysician, QString());
    setComboText(m_ssoledbcboChargingPhysician,
                 chargingPhysicianDisplayName(list.value(row, col::Charging_Physician_NV),
                                              list.value(row, col::Charging_Physician_LastName_NV),
                                              list.value(row, col::Charging_Physician_FirstName_NV)));
}

void frmDetails::comboDroppedDown(PickCombo* combo) {
    const bool physician = combo == m_SSOleDBComboPhysician || combo == m_SSOleDBComboReferingPhysician ||
                           combo == m_SSOleDBComboAssisting;
    const QString command = physician                          ? cmd::PhysicianList
                            : combo == m_ssoledbcboLocation_NV ? cmd::LocationList
                                                               : cmd::VisitTypeList;
    deBrevoroPC& de = deBrevoroPC::instance();
    if (!de.isOpen(command) || de.rs(command).recordCount() >= 1)
        return;
    showEmptyListNotice(this);
    if (physician)
        openEditor<frmPhysicians>(this);
    else if (command == cmd::LocationList)
        openEditor<frmLocations>(this);
    else
        openEditor<frmVisitTypes>(this);
    ResultSet& list = rerunList(command);
    const QStringList names{col::Physician_Last_Name_NV, col::Physician_First_Name_NV};
    if (command == cmd::LocationList) {
        bindComboList(m_ssoledbcboLocation_NV, list, col::Location_Desc_NV, {col::Location_Desc_NV});
    } else if (command == cmd::VisitTypeList) {
        bindComboList(m_ssoledbcboVisit_Type_NV, list, col::Visit_Type_Desc_NV, {col::Visit_Type_Desc_NV});
    } else {
        // The lists bound again depend on the combo that was opened: from the assisting one every
        // physician list and the charging physicians, from the referring one the three physician lists,
        // from the PCP one the referring and PCP lists.
        QList<PickCombo*> rebound{m_SSOleDBComboReferingPhysician, m_SSOleDBComboPhysician};
        if (combo != m_SSOleDBComboPhysician)
            rebound.prepend(m_SSOleDBComboAssisting);
        for (PickCombo* c : rebound)
            bindComboList(c, list, col::Physician_ID, names);
        if (combo == m_SSOleDBComboAssisting)
            bindChargingPhysicianList();
    }
}

void frmDetails::editList(QPushButton* sender) {
    const QString name = sender->objectName();
    if (name == QLatin1String("cmdLocationEdit")) {
        openEditor<frmLocations>(this);
        bindComboList(m_ssoledbcboLocation_NV, rerunList(cmd::LocationList), col::Location_Desc_NV,
                      {col::Location_Desc_NV});
        return;
    }
    if (name == QLatin1String("cmdVisitTypeEdit")) {
        openEditor<frmVisitTypes>(this);
        bindComboList(m_ssoledbcboVisit_Type_NV, rerunList(cmd::VisitTypeList), col::Visit_Type_Desc_NV,
                      {col::Visit_Type_Desc_NV});
        return;
    }
    PickCombo* combo = name == QLatin1String("cmdPhysicianEdit")      ? m_SSOleDBComboPhysician
                       : name == QLatin1String("cmdReferringPhyEdit") ? m_SSOleDBComboReferingPhysician
                                                                      : m_SSOleDBComboAssisting;
    openEditor<frmPhysicians>(this);
    bindComboList(combo, rerunList(cmd::PhysicianList), col::Physician_ID,
                  {col::Physician_Last_Name_NV, col::Physician_First_Name_NV});
}

} // namespace brevoro
