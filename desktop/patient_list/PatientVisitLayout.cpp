/*
 * Supplies the column layout of the two-band patient/visit grid, either built in or taken from a
 * layout file and made to fit the data. The two field lists give the bound columns, and
 * defaultLayout turns them into hidden columns, adds the unbound ones, orders them and shows the
 * chosen ones. reconcile measures a loaded layout against that default. initializeLayout ties the
 * steps together: load and reconcile, fall back to the default, apply the fixed settings, then
 * save the result.
 */
#include "desktop/patient_list/PatientVisitLayout.h"
#include "common/ColumnNames.h"

namespace brevoro::patientvisitlayout {

// The order matters: boundBand appends the columns in this order, and the places passed to moveTo
// in defaultLayout are counted on it. The list is built on the first call and shared by reference
// afterwards.
const QStringList& patientFields() {
    static const QStringList fields{col::Patient_ID,
                                    col::Patient_Account_NV,
                                    col::Last_Name_NV,
                                    col::First_Name_NV,
                                    col::DOB_SD,
                                    col::Gender_CH,
                                    col::Phone_NV,
                                    col::Allergies_NV,
                                    col::Physician_Name_NV,
                                    col::Physician_ID,
                                    col::Charging_Physician_Name_NV,
                                    col::Last_Update_Date_DT,
                                    col::Add_To_Palm_BT,
                                    col::Inactive_BT,
                                    col::Patient_Type_ID};
    return fields;
}

const QStringList& visitFields() {
    // Some keys, such as Patient_ID and Inactive_BT, also stand in the patient list, so a key
    // names a column only together with its band.
    static const QStringList fields{col::Visit_ID,           col::Patient_ID,
                                    col::Is_History_BT,      col::Referring_NV,
                                    col::Location_NV,        col::Room_NV,
                                    col::Notes_NV,           col::DOA_SD,
                                    col::Discharge_SD,       col::Medication_NV,
                                    col::Visit_Type_Desc_NV, col::Complaint_NV,
                                    col::File_Path_NV,       col::Last_Update_Date_DT,
                                    col::Add_To_Palm_BT,     col::Inactive_BT,
                                    col::Assisting_NV};
    return fields;
}

namespace {
struct Setting {
    QString key;
    const char* caption;
    int width;
};

// Each column starts with its key as caption, a width of 1000 and hidden. A field that is added to
// the lists but not to the show settings therefore stays out of sight.
GridBand boundBand(const QStringList& fields) {
    GridBand band;
    for (const QString& f : fields)
        band.columns.append(GridColumn{f, f, 1000, true}); // shown only when the layout says so
    return band;
}

// Replaces caption and width and clears the hidden mark, while the column keeps its key and its
// place. A key that the band does not have is passed over.
void show(GridBand& band, std::initializer_list<Setting> settings) {
    for (const Setting& s : settings)
        if (GridColumn* c = band.find(s.key))
            *c = GridColumn{c->key, QString::fromLatin1(s.caption), s.width, false};
}
} // namespace

GridLayout defaultLayout() {
    GridBand patients = boundBand(patientFields());
    patients.columns.append(GridColumn{kDisplayGender, QStringLiteral("Gender"), 1100, false});
    // The moves run in this order because each place counts the columns as the earlier moves left
    // them. The physician name goes to 11 first; putting the charging physician in at 10 then
    // pushes it to 12, so Charging Physician stands before PCP.
    patients.moveTo(kDisplayGender, 6);
    patients.moveTo(col::Add_To_Palm_BT, 0);
    patients.moveTo(col::Physician_Name_NV, 11);
    patients.moveTo(col::Charging_Physician_Name_NV, 10);
    show(patients, {{col::Add_To_Palm_BT, "Synch", 900},
                    {col::Patient_Account_NV, "PT Acct", 1500},
                    {col::Last_Name_NV, "Last Name", 2500},
                    {col::First_Name_NV, "First Name", 2000},
                    {col::DOB_SD, "DOB", 1200},
                    {col::Phone_NV, "Phone", 1500},
                    {col::Charging_Physician_Name_NV, "Charging Physician", 2500},
                    {col::Physician_Name_NV, "PCP", 2000},
                    {col::Last_Update_Date_DT, "Last Update", 2200}});
    // The stored one-letter gender gets a caption and width but stays hidden, as it is not in the
    // list above. The unbound gender column is the one shown.
    if (GridColumn* g = patients.find(col::Gender_CH)) {
        g->caption = QStringLiteral("Gender");
        g->width = 1100;
    }

    GridBand visits = boundBand(visitFields());
    visits.columns.append(GridColumn{kChargingPhy, QStringLiteral("Charging Physician"), 2500, false});
    // Place 2 is counted before the Synch column moves to the front, so the charging physician
    // ends at place 3, behind Synch and the two hidden id columns.
    visits.moveTo(kChargingPhy, 2);
    visits.moveTo(col::Add_To_Palm_BT, 0);
    visits.placeAfter(col::Assisting_NV, col::Referring_NV);
    show(visits, {{col::Add_To_Palm_BT, "Synch", 700},
                  {col::Referring_NV, "Referring Physician", 2500},
                  {col::Assisting_NV, "Assistant", 2500},
                  {col::Location_NV, "Location", 2500},
                  {col::Room_NV, "Room #", 1500},
                  {col::DOA_SD, "DOA", 1200},
                  {col::Discharge_SD, "Discharge", 1200},
                  {col::Visit_Type_Desc_NV, "Visit Type", 2000},
                  {col::Last_Update_Date_DT, "Last Update", 2200}});
    return GridLayout{{patients, visits}};
}

// Both bands are indexed without a check, so the layout must have two. The Assistant column gets
// its caption, width and place here, but its hidden mark stays as the layout has it.
void applyFixedSettings(GridLayout& layout) {
    GridBand& patients = layout.bands[kPatientBand];
    GridBand& visits = layout.bands[kVisitBand];
    if (GridColumn* c = patients.find(col::Patient_Type_ID))
        c->hidden = true;
    if (GridColumn* c = visits.find(col::Assisting_NV)) {
        c->caption = QStringLiteral("Assistant");
        c->width = 2500;
    }
    visits.placeAfter(col::Assisting_NV, col::Referring_NV);
    for (GridBand* band : {&patients, &visits})
        if (GridColumn* c = band->find(col::Add_To_Palm_BT))
            c->hidden = false;
    if (GridColumn* c = patients.find(col::Charging_Physician_Name_NV))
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
        // Unknown columns go first, so the places used for the insertions below count only columns
        // that the data has. Columns that stay keep the order, width and caption from the file.
        band.columns.removeIf([&](const GridColumn& c) { return wanted.indexOf(c.key) < 0; });
        // Going up from 0 means that the default columns before place i are already in the band
        // when column i is missing and gets inserted.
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
    // The fixed settings come before the save, so the file holds the same layout that the caller
    // receives.
    applyFixedSettings(*layout);
    gridlayoutfile::save(filePath, *layout);
    return *layout;
}

} // namespace brevoro::patientvisitlayout
