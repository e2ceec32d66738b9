#pragma once

#include "desktop/codes/SpecialtySeed.h"
#include "desktop/core/DataControl.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace brevoro {

// The specialty picker: OK records the chosen specialty's tables and seeds the ICD-9 code table from
// the specialty's ICD-9 table. No window opens it.
class MultiColumnCombo;

class frmSelectSpeciality : public QDialog {
    Q_OBJECT
public:
    frmSelectSpeciality();

    void ShowForm(QWidget* p_frmOwner);
    // Fills the pick list from the specialty master list (ShowForm's loading step).
    void prepare();

    DataControl adodcTable{QStringLiteral("adodcTable"), this};

private:
    void cmdOK_Click();

    QLabel* Label1;
    MultiColumnCombo* SSOleDBCombo1;
    QPushButton* cmdOK;
    QList<codes::Specialty> m_specialties;
};

} // namespace brevoro
