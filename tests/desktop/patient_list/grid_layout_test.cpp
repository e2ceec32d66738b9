/*
 * Checks the column layout of a grid with a patient band and a visit band, and the text file that
 * keeps it. The first tests work in memory: the default layout is pinned column by column, then
 * used as the yardstick for the fixed settings, for parsing and for reconciling. The
 * InitializeLayout tests put these steps together on a real file: whatever the file held, the
 * layout returned must also be the one stored afterwards.
 */
#include "desktop/core/GridLayout.h"
#include "desktop/patient_list/PatientVisitLayout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace brevoro;
namespace pvl = brevoro::patientvisitlayout;

namespace {

QStringList shownCaptions(const GridBand& band) {
    QStringList captions;
    for (const GridColumn& c : band.shown())
        captions.append(c.caption);
    return captions;
}

QList<int> shownWidths(const GridBand& band) {
    QList<int> widths;
    for (const GridColumn& c : band.shown())
        widths.append(c.width);
    return widths;
}

// Sorted, so a comparison does not depend on where the hidden columns stand among the others. An
// expected list must therefore be written in sorted order too.
QStringList hiddenKeys(const GridBand& band) {
    QStringList keys;
    for (const GridColumn& c : band.columns)
        if (c.hidden)
            keys.append(c.key);
    keys.sort();
    return keys;
}

TEST(DefaultLayout, ShowsTheShippedColumnsInOrderWithCaptionsAndWidths) {
    const GridLayout layout = pvl::defaultLayout();
    ASSERT_EQ(layout.bands.size(), 2);
    const GridBand& patients = layout.bands[pvl::kPatientBand];
    const GridBand& visits = layout.bands[pvl::kVisitBand];
    EXPECT_EQ(shownCaptions(patients),
              QStringList({"Synch", "PT Acct", "Last Name", "First Name", "DOB", "Gender", "Phone",
                           "Charging Physician", "PCP", "Last Update"}));
    EXPECT_EQ(shownWidths(patients), QList<int>({900, 1500, 2500, 2000, 1200, 1100, 1500, 2500, 2000, 2200}));
    // The caption "Gender" alone does not tell which column is shown, since Gender_CH is in the
    // band as well but hidden; the key settles it.
    EXPECT_EQ(patients.shown()[5].key, pvl::kDisplayGender);
    EXPECT_EQ(hiddenKeys(patients), QStringList({"Allergies_NV", "Gender_CH", "Inactive_BT", "Patient_ID",
                                                 "Patient_Type_ID", "Physician_ID"}));
    EXPECT_EQ(shownCaptions(visits),
              QStringList({"Synch", "Charging Physician", "Referring Physician", "Assistant", "Location",
                           "Room #", "DOA", "Discharge", "Visit Type", "Last Update"}));
    EXPECT_EQ(shownWidths(visits), QList<int>({700, 2500, 2500, 2500, 2500, 1500, 1200, 1200, 2000, 2200}));
    EXPECT_EQ(hiddenKeys(visits), QStringList({"Complaint_NV", "File_Path_NV", "Inactive_BT", "Is_History_BT",
                                               "Medication_NV", "Notes_NV", "Patient_ID", "Visit_ID"}));
}

TEST(FixedSettings, CorrectWhatAFileChangedAndKeepTheRest) {
    GridLayout layout = pvl::defaultLayout();
    GridBand& patients = layout.bands[pvl::kPatientBand];
    GridBand& visits = layout.bands[pvl::kVisitBand];
    patients.find("Patient_Type_ID")->hidden = false;
    patients.find("Add_To_Palm_BT")->hidden = true;
    patients.find("Charging_Physician_Name_NV")->caption = "Biller";
    patients.find("Last_Name_NV")->width = 4000; // the user's own width stays
    patients.moveTo("Phone_NV", 1);              // and so does the user's order
    visits.find("Add_To_Palm_BT")->hidden = true;
    visits.find(pvl::kChargingPhy)->caption = "Who";
    *visits.find("Assisting_NV") = GridColumn{"Assisting_NV", "Helper", 900, false};
    visits.moveTo("Assisting_NV", 0);

    // Changes the layout in place, so the two band references taken above read the corrected
    // columns.
    pvl::applyFixedSettings(layout);

    EXPECT_TRUE(patients.find("Patient_Type_ID")->hidden);
    EXPECT_FALSE(patients.find("Add_To_Palm_BT")->hidden);
    EXPECT_FALSE(visits.find("Add_To_Palm_BT")->hidden);
    EXPECT_EQ(patients.find("Charging_Physician_Name_NV")->caption, "Charging Physician");
    EXPECT_EQ(visits.find(pvl::kChargingPhy)->caption, "Charging Physician");
    EXPECT_EQ(*visits.find("Assisting_NV"), (GridColumn{"Assisting_NV", "Assistant", 2500, false}));
    // The assistant column gets its place back as well as its caption and width: moved to index 0
    // above, it must stand right after Referring_NV again. Phone_NV, moved in the same way, stays
    // at index 1.
    EXPECT_EQ(visits.indexOf("Assisting_NV"), visits.indexOf("Referring_NV") + 1);
    EXPECT_EQ(patients.find("Last_Name_NV")->width, 4000);
    EXPECT_EQ(patients.indexOf("Phone_NV"), 1);
}

TEST(LayoutFile, RoundTripsAndRefusesWhatIsNoLayout) {
    const GridLayout layout = pvl::defaultLayout();
    EXPECT_EQ(gridlayoutfile::parse(gridlayoutfile::serialize(layout)), layout);
    // Among the refused texts are one without the header, a column before any band, a width that
    // is not a number ("abc") and the key X twice in one band.
    for (const char* text : {"", "garbage", "BrevoroGridLayout 1\ncolumn\tX\t100\t0\tX\n",
                             "BrevoroGridLayout 1\nband\ncolumn\tX\tabc\t0\tX\n",
                             "BrevoroGridLayout 1\nband\ncolumn\tX\t100\t0\tX\ncolumn\tX\t100\t0\tX\n"})
        EXPECT_FALSE(gridlayoutfile::parse(QString::fromUtf8(text))) << text;
}

TEST(LayoutFile, ReconcileDropsUnknownColumnsAndRestoresMissingOnes) {
    GridLayout layout = pvl::defaultLayout();
    layout.bands[0].columns.removeAt(layout.bands[0].indexOf("Phone_NV"));
    layout.bands[1].columns.append(GridColumn{"Old_Column", "Old", 100, false});
    const auto fixed = pvl::reconcile(layout);
    ASSERT_TRUE(fixed);
    // Equality with the whole default shows that Phone_NV came back at its old place, not at the
    // end of the band, and that Old_Column is gone.
    EXPECT_EQ(*fixed, pvl::defaultLayout());
    // A layout with one band instead of two cannot be reconciled and gives no result.
    EXPECT_FALSE(pvl::reconcile(GridLayout{{layout.bands[0]}}));
}

// Each test gets a directory of its own, removed with the fixture. The path is built from dir, so
// dir must stay declared before it.
class InitializeLayout : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("GridLayoutPatientVisitList.grd");
    void write(const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope, so the text is on disk before a test reads
        // the path.
        f.write(text.toUtf8());
    }
};

TEST_F(InitializeLayout, WithoutAFileBuildsTheDefaultAndWritesIt) {
    const GridLayout layout = pvl::initializeLayout(path);
    GridLayout expected = pvl::defaultLayout();
    pvl::applyFixedSettings(expected);
    EXPECT_EQ(layout, expected);
    EXPECT_EQ(gridlayoutfile::load(path), expected);
}

TEST_F(InitializeLayout, ReadsAUsersFileCorrectsItAndWritesItBack) {
    GridLayout saved = pvl::defaultLayout();
    saved.bands[0].find("Add_To_Palm_BT")->hidden = true; // the user hid "Synch" and closed the program
    // No fixed setting covers this width, so 3333 must survive while the hidden flag beside it is
    // corrected.
    saved.bands[0].find("DOB_SD")->width = 3333;
    gridlayoutfile::save(path, saved);
    const GridLayout layout = pvl::initializeLayout(path);
    EXPECT_FALSE(layout.bands[0].find("Add_To_Palm_BT")->hidden);
    EXPECT_EQ(layout.bands[0].find("DOB_SD")->width, 3333);
    EXPECT_EQ(gridlayoutfile::load(path), layout);
}

// The unreadable text is also replaced on disk, so the next load finds a proper layout.
TEST_F(InitializeLayout, ABrokenFileMeansTheDefaultLayout) {
    write("not a layout at all");
    GridLayout expected = pvl::defaultLayout();
    pvl::applyFixedSettings(expected);
    EXPECT_EQ(pvl::initializeLayout(path), expected);
    EXPECT_EQ(gridlayoutfile::load(path), expected);
}

} // namespace
