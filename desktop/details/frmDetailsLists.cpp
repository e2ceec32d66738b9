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
#include <QStandardItemModel>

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

// Binds a combo's list: the value column a pick puts into the combo, and the columns the drop-down shows
// (a second shown column takes the width the first leaves).
void bindComboList(MultiColumnCombo* combo, ResultSet& list, const QString& valueField,
                   const QStringList& shown) {
    combo->setList(&list);
    combo->setBoundColumn(list.fieldIndex(valueField));
    QList<int> shownColumns;
    for (int c = 0; c < list.fieldCount(); ++c) {
        const bool show = shown.contains(list.fields()[c], Qt::CaseInsensitive);
        combo->setColumnHidden(c, !show);
        if (show)
            shownColumns.append(c);
    }
    if (shownColumns.size() == 1)
        combo->setColumnWidth(shownColumns[0], combo->dropDownWidth());
    else if (shownColumns.size() == 2)
        combo->setColumnWidth(shownColumns[1], combo->dropDownWidth() - combo->columnWidth(shownColumns[0]));
}

// The three fixed rows of the gender list: the code a pick stands for, and its name, which the combo shows.
void bindGenderList(MultiColumnCombo* combo, QStandardItemModel& genders) {
    if (genders.rowCount() == 0) {
        genders.setHorizontalHeaderLabels({QStringLiteral("Gender_TI"), QStringLiteral("Gender")});
        for (const char* code : {"0", "1", "2"}) {
            const QString c = QString::fromLatin1(code);
            genders.appendRow({new QStandardItem(c), new QStandardItem(genderWord(c))});
        }
    }
    combo->setList(&genders);
    combo->setBoundColumn(0);
    combo->setDisplayColumn(1);
    combo->setColumnWidth(0, combo->dropDownWidth());
}

void showEmptyListNotice(QWidget* parent) {
    msgBox(kEmptyListText, PromptButtons::Ok, PromptIcon::None, kPickListTitle, parent);
}

// After a pick the combo's text is the picked row's identifier: the row of the list, read afresh so that
// a row added elsewhere meanwhile is found; -1 when the text is empty or no row has it any more.
int pickedRow(const MultiColumnCombo& combo, const QString& command, const QString& idField) {
    const QString id = combo.Text();
    ResultSet& list = rerunList(command);
    return id.isEmpty() || list.recordCount() == 0 ? -1 : list.find(idField, id);
}

} // namespace

void frmDetails::bindLists() {
    bindGenderList(m_ssoledbcboGender_CH, *m_genders);
    for (MultiColumnCombo* combo :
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

void frmDetails::physicianPicked(MultiColumnCombo* combo) {
    const int row = pickedRow(*combo, cmd::PhysicianList, col::Physician_ID);
    if (row < 0)
        return;
    const ResultSet& list = deBrevoroPC::instance().rs(cmd::PhysicianList);
    if (combo == m_SSOleDBComboPhysician)
        m_lngPhysicianID = list.value(row, col::Physician_ID).toLongLong();
    combo->setText(QString());
    combo->setText(physicianDisplayName(list.value(row, col::Physician_Last_Name_NV),
                                        list.value(row, col::Physician_First_Name_NV)));
}

void frmDetails::chargingPhysicianPicked() {
    const int row =
        pickedRow(*m_ssoledbcboChargingPhysician, cmd::ChargingPhysician, col::Charging_Physician_ID);
    if (row < 0)
        return;
    const ResultSet& list = deBrevoroPC::instance().rs(cmd::ChargingPhysician);
    m_ssoledbcboChargingPhysician->setText(QString());
    m_ssoledbcboChargingPhysician->setText(chargingPhysicianDisplayName(
        list.value(row, col::Charging_Physician_NV), list.value(row, col::Charging_Physician_LastName_NV),
        list.value(row, col::Charging_Physician_FirstName_NV)));
}

void frmDetails::comboDroppedDown(MultiColumnCombo* combo) {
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
        QList<MultiColumnCombo*> rebound{m_SSOleDBComboReferingPhysician, m_SSOleDBComboPhysician};
        if (combo != m_SSOleDBComboPhysician)
            rebound.prepend(m_SSOleDBComboAssisting);
        for (MultiColumnCombo* c : rebound)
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
    MultiColumnCombo* combo = name == QLatin1String("cmdPhysicianEdit")      ? m_SSOleDBComboPhysician
                              : name == QLatin1String("cmdReferringPhyEdit") ? m_SSOleDBComboReferingPhysician
                                                                             : m_SSOleDBComboAssisting;
    openEditor<frmPhysicians>(this);
    bindComboList(combo, rerunList(cmd::PhysicianList), col::Physician_ID,
                  {col::Physician_Last_Name_NV, col::Physician_First_Name_NV});
}

} // namespace brevoro
