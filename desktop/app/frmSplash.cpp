/*
 * Fills the shared lists of deBrevoroPC at start-up while a small window names the table being
 * loaded, then opens the main window. ShowForm runs the whole sequence, and its order matters: the
 * preferences are loaded before the refresh flag is cleared, and the charging physicians before
 * CheckUsernames compares them with the HotSync users. A BrevoroError from a loading step is
 * dropped, while one from opening the main window goes to the caller. The captions and the source
 * of user names are static, so they outlast the window.
 */
#include "desktop/app/frmSplash.h"

#include "common/ColumnNames.h"
#include "common/Error.h"
#include "common/SchemaUpgrade.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/HotSyncPoll.h"
#include "desktop/core/PrefsRow.h"
#include "desktop/core/SplashHandoff.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/patient_list/frmMain.h"
#include "platform/palm/UserManager.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace brevoro {

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(kProgramTitle);
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setText(QStringLiteral("<div style='font-size:28pt;font-weight:600;color:#1d4f7a'>%1</div>"
                                    "<div style='color:#555'>Hospital patients, visits and charges</div>")
                         .arg(kProgramTitle));
    m_image->setMinimumSize(420, 180);
    m_lblLoading = new QLabel(QStringLiteral("Loading..."), this);
    m_lblLoading->setObjectName(QStringLiteral("lblLoading"));
    layout->addWidget(m_image);
    layout->addWidget(m_lblLoading);
    setStyleSheet(
        QStringLiteral("frmSplash, QWidget#frmSplash { background: white; border: 1px solid #1d4f7a; }"));
}

// Returned by reference, so an assignment replaces the source for the rest of the process.
std::function<QStringList()>& frmSplash::userNameSource() {
    static std::function<QStringList()> source = [] { return palm::UserManager().userNames(); };
    return source;
}

QStringList& frmSplash::captionsShown() {
    static QStringList captions;
    return captions;
}

QString frmSplash::loadingText() const {
    return m_lblLoading->text();
}

// The loading keeps the event loop from running, so the label is repainted at once; otherwise the
// new text would wait until events are processed again.
void frmSplash::setCaption(const QString& text) {
    m_lblLoading->setText(text);
    captionsShown().append(text);
    m_lblLoading->repaint();
}

void frmSplash::ShowForm() {
    deBrevoroPC& de = deBrevoroPC::instance();
    // Each loading step may fail on its own: a list that cannot be loaded stays closed, and the window
    // that needs it reports the failure when it runs the command itself.
    auto step = [](auto&& body) {
        // Only BrevoroError is dropped; an exception of another type still leaves ShowForm.
        try {
            body();
        } catch (const BrevoroError&) {
        }
    };
    // Closing first makes a repeated start read the table again. Both calls share one step, so a
    // close that throws also skips the open.
    auto load = [&](const QString& command) {
        step([&] {
            de.close(command);
            de.open(command);
        });
    };

    // The list outlives the window, so a second start in the same process would otherwise add to
    // the captions of the first.
    captionsShown().clear();
    // The window has to be painted before the first query holds up the event loop.
    show();
    splashShown(this);
    repaint();
    QApplication::processEvents();

    setCaption(QStringLiteral("Loading Patient Table..."));
    load(cmd::PatientList);
    const QList<QPair<QString, QString>> lists = {
        {QStringLiteral("Loading Allergy Table..."), cmd::AllergyList},
        {QStringLiteral("Loading Location Table..."), cmd::LocationList},
        {QStringLiteral("Loading Medication Table..."), cmd::MedicationList},
        {QStringLiteral("Loading Physician Table..."), cmd::PhysicianList},
        {QStringLiteral("Loading VisitType Table..."), cmd::VisitTypeList},
        {QStringLiteral("Loading CPT Table..."), cmd::CPTList},
        {QStringLiteral("Loading ICD9 Table..."), cmd::ICD9List},
        {QStringLiteral("Loading Modifier Table..."), cmd::ModifierList},
        {QStringLiteral("Loading Saved Preferences..."), cmd::Prefs},
    };
    for (const auto& [caption, command] : lists) {
        setCaption(caption);
        load(command);
    }

    // A HotSync that finished while the program was not running is not announced: neither by the flag
    // nor, for the main window's poll, by the count of HotSyncs read here.
    step([&] {
        // Needs cmd::Prefs from the loop above. If reading the count raises a BrevoroError, the
        // flag stays untouched too, as both are in one step.
        ResultSet& prefs = de.rs(cmd::Prefs);
        HotSyncPoll::rememberProgramStart(prefsrow::refreshCount(prefs));
        if (prefs.isOpen() && prefs.recordCount() > 0)
            prefsrow::writeFlag(prefsrow::Flag::RefreshStatus, false);
    });

    setCaption(QStringLiteral("Loading Charging Physician Table..."));
    load(cmd::ChargingPhysician);

    // modMain::Main sets g_blnPocketPC before it shows this window. The names come from the Palm
    // user list by default, so a Pocket PC set-up skips the check.
    if (!g_blnPocketPC)
        step([&] { CheckUsernames(); });

    setCaption(QStringLiteral("Initializing... Please wait..."));
    // Not wrapped in step: a BrevoroError from here must reach modMain::Main, which reports it.
    FormSlot<frmMain>::get().ShowForm(4);
}

void frmSplash::CheckUsernames() {
    passUp(QStringLiteral("frmSplash"), QStringLiteral("CheckUsernames"), [&] {
        deBrevoroPC& de = deBrevoroPC::instance();
        ResultSet& physicians = de.rs(cmd::ChargingPhysician);
        // The load in ShowForm may have failed unnoticed, so the query is run here when its result
        // is still closed.
        if (!physicians.isOpen())
            de.run(cmd::ChargingPhysician);
        QStringList known;
        for (int r = 0; r < physicians.recordCount(); ++r)
            known.append(physicians.value(r, col::Charging_Physician_NV).toString());
        QStringList added;
        for (const QString& name : userNameSource()()) {
            // Names compare without regard to case, as the table's text does.
            const bool present = std::any_of(known.begin(), known.end(), [&](const QString& k) {
                return k.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!present) {
                // The name joins `known` as well, which stops repeats within the source: "Desk"
                // and "DESK" with no rows yet add only "Desk".
                added.append(name);
                known.append(name);
            }
        }
        // Another PC starting at the same moment, or a HotSync, may add the same name: the database keeps
        // one row (common/SchemaUpgrade.h).
        if (!added.isEmpty())
            de.BrevoroConnPC().runTransaction([&] {
                for (const QString& name : added)
                    de.BrevoroConnPC().exec(
                        QStringLiteral("INSERT INTO lkCharging_Physician_T (Charging_Physician_NV) VALUES (?)") +
                            schema::kInsertIfMissing,
                        {name});
            });
        // Run again so that the shared result set holds the rows just inserted; this happens even
        // when there were none to insert.
        physicians.close();
        de.run(cmd::ChargingPhysician);
    });
}

} // namespace brevoro
