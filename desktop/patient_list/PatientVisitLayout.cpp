#include "desktop/patient_list/PatientVisitLayout.h"

namespace brevoro::patientvisitlayout {

const QStringList& patientFields() {
    static const QStringList fields{QStringLiteral("Patient_ID"),
                                    QStringLiteral("Patient_Account_NV"),
                                    QStringLiteral("Last_Name_NV"),
                                    QStringLiteral("First_Name_NV"),
                                    QStringLiteral("DOB_SD"),
                                    QStringLiteral("Gender_CH"),
                                    QStringLiteral("Phone_NV"),
                                    QStringLiteral("Allergies_NV"),
                                    QStringLiteral("Physician_Name_NV"),
                                    QStringLiteral("Physician_ID"),
                                    QStringLiteral("Charging_Physician_Name_NV"),
                                    QStringLiteral("Last_Update_Date_DT"),
                                    QStringLiteral("Add_To_Palm_BT"),
                                    QStringLiteral("Inactive_BT"),
                                    QStringLiteral("Patient_Type_ID")};
    return fields;
}

const QStringList& visitFields() {
    static const QStringList fields{
        QStringLiteral("Visit_ID"),           QStringLiteral("Patient_ID"),
        QStringLiteral("Is_History_BT"),      QStringLiteral("Referring_NV"),
        QStringLiteral("Location_NV"),        QStringLiteral("Room_NV"),
        QStringLiteral("Notes_NV"),           QStringLiteral("DOA_SD"),
        QStringLiteral("Discharge_SD"),       QStringLiteral("Medication_NV"),
        QStringLiteral("Visit_Type_Desc_NV"), QStringLiteral("Complaint_NV"),
        QStringLiteral("File_Path_NV"),       QStringLiteral("Last_Update_Date_DT"),
        QStringLiteral("Add_To_Palm_BT"),     QStringLiteral("Inactive_BT"),
        QStringLiteral("Assisting_NV")};
    return fields;
}

namespace {
struct Setting {
    const char* key;
    const char* caption;
    int width;
};

GridBand boundBand(const QStringList& fields) {
    GridBand band;
    for (const QString& f : fields)
        band.columns.append(GridColumn{f, f, 1000, true}); // shown only when the layout says so
    return band;
}

void show(GridBand& band, std::initializer_list<Setting> settings) {
    for (const Setting& s : settings)
        if (GridColumn* c = band.find(QString::fromLatin1(s.key)))
            *c = GridColumn{c->key, QString::fromLatin1(s.caption), s.width, false};
}
} // namespace

GridLayout defaultLayout() {
    GridBand patients = boundBand(patientFields());
    patients.columns.append(GridColumn{kDisplayGender, QStringLiteral("Gender"), 1100, false});
    patients.moveTo(kDisplayGender, 6);
    patients.moveTo(QStringLiteral("Add_To_Palm_BT"), 0);
    patients.moveTo(QStringLiteral("Physician_Name_NV"), 11);
    patients.moveTo(QStringLiteral("Charging_Physician_Name_NV"), 10);
    show(patients, {{"Add_To_Palm_BT", "Synch", 900},
                    {"Patient_Account_NV", "PT Acct", 1500},
                    {"Last_Name_NV", "Last Name", 2500},
                    {"First_Name_NV", "First Name", 2000},
                    {"DOB_SD", "DOB", 1200},
                    {"Phone_NV", "Phone", 1500},
                    {"Charging_Physician_Name_NV", "Charging Physician", 2500},
                    {"Physician_Name_NV", "PCP", 2000},
                    {"Last_Update_Date_DT", "Last Update", 2200}});
    if (GridColumn* g = patients.find(QStringLiteral("Gender_CH"))) {
        g->caption = QStringLiteral("Gender");
        g->width = 1100;
    }

    GridBand visits = boundBand(visitFields());
    visits.columns.append(GridColumn{kChargingPhy, QStringLiteral("Charging Physician"), 2500, false});
    visits.moveTo(kChargingPhy, 2);
    visits.moveTo(QStringLiteral("Add_To_Palm_BT"), 0);
    visits.placeAfter(QStringLiteral("Assisting_NV"), QStringLiteral("Referring_NV"));
    show(visits, {{"Add_To_Palm_BT", "Synch", 700},
                  {"Referring_NV", "Referring Physician", 2500},
                  {"Assisting_NV", "Assistant", 2500},
                  {"Location_NV", "Location", 2500},
                  {"Room_NV", "Room #", 1500},
                  {"DOA_SD", "DOA", 1200},
                  {"Discharge_SD", "Discharge", 1200},
                  {"Visit_Type_Desc_NV", "Visit Type", 2000},
                  {"Last_Update_Date_DT", "Last Update", 2200}});
    return GridLayout{{patients, visits}};
}

void applyFixedSettings(GridLayout& layout) {
    GridBand& patients = layout.bands[kPatientBand];
    GridBand& visits = layout.bands[kVisitBand];
    if (GridColumn* c = patients.find(QStringLiteral("Patient_Type_ID")))
        c->hidden = true;
    if (GridColumn* c = visits.find(QStringLiteral("Assisting_NV"))) {
        c->caption = QStringLiteral("Assistant");
        c->width = 2500;
    }
    visits.placeAfter(QStringLiteral("Assisting_NV"), QStringLiteral("Referring_NV"));
    for (GridBand* band : {&patients, &visits})
        if (GridColumn* c = band->find(QStringLiteral("Add_To_Palm_BT")))
            c->hidden = false;
    if (GridColumn* c = patients.find(QStringLiteral("Charging_Physician_Name_NV")))
        c->caption = QStringLiteral("Charging Physician");
    if (GridColumn* c = visits.find(kChargingPhy))
        c->caption = QStringLiteral("Charging Physician");
}

std::optional<GridLayout> reconcile(GridLayout loaded) {
    if (loaded.bands.size() != 2)
        return std::nullopt;
    const GridLayout defaults = defaultLayout();
    for (int b = 0; b < 2; ++b) {
        const GridBand& wanted = defaults.bands[b];
        GridBand& band = loaded.bands[b];
        band.columns.removeIf([&](const GridColumn& c) { return wanted.indexOf(c.key) < 0; });
        for (int i = 0; i < wanted.columns.size(); ++i)
            if (band.indexOf(wanted.columns[i].key) < 0)
                band.columns.insert(qMin(i, int(band.columns.size())), wanted.columns[i]);
    }
    return loaded;
}

GridLayout initializeLayout(const QString& filePath) {
    std::optional<GridLayout> layout;
    if (auto loaded = gridlayoutfile::load(filePath))
        layout = reconcile(std::move(*loaded));
    if (!layout)
        layout = defaultLayout();
    applyFixedSettings(*layout);
    gridlayoutfile::save(filePath, *layout);
    return *layout;
}

} // namespace brevoro::patientvisitlayout
