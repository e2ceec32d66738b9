// The core's small dialogs driven by their control names: pick list, date picker, about box,
// preferences and the synchronise-visit advice.
#include "common/ColumnNames.h"
#include "common/Utilities.h"
#include "desktop/app/WindowWiring.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PasswordProtection.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/core/frmAbout.h"
#include "desktop/core/frmCalendar.h"
#include "desktop/core/frmList.h"
#include "desktop/core/frmPreferences.h"
#include "desktop/core/frmSynchVisitNotice.h"
#include "desktop/lists/frmAllergies.h"
#include "platform/registry/Registry.h"
#include "tests/support/Controls.h"
#include "tests/support/FixtureDb.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace brevoro;

namespace {
using brevoro::testing::child;

// Opens the data environment on a fresh fixture database for one test.
class OpenDatabase {
public:
    // The member db is built before this body runs, although it is declared further down, so its
    // path is ready when the connection opens.
    OpenDatabase() { deBrevoroPC::instance().BrevoroConnPC().open(db.path()); }
    // The order matters: windows go first because they may still hold result sets of the data
    // environment, then the result sets close, then the connection. The member db is destroyed
    // after this body, so the fixture outlives its connection.
    ~OpenDatabase() {
        releaseAllForms();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
    }
    test::FixtureDb db{test::FixtureDb::WithCodes};
};

// A registry file for one test; the previous one comes back afterwards.
class RegistryFile {
public:
    // The path in force is remembered in the initialiser list, before the body replaces it. The
    // body parameter holds only the key sections and values; the header line and the blank line
    // after it are written here.
    explicit RegistryFile(const QString& body) : m_previous(registry::Registry::instance().path()) {
        const QString path = m_dir.filePath(QStringLiteral("registry.reg"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n").toUtf8() + body.toUtf8());
        // Closing flushes the text to disk, so the file is complete before the registry is pointed
        // at it.
        f.close();
        registry::Registry::instance().setPath(path);
    }
    // Runs before m_dir is destroyed, so the registry has left the temporary file by the time its
    // folder is removed.
    ~RegistryFile() { registry::Registry::instance().setPath(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Replaces the program starter and the search path for one test.
class NoSystemPrograms {
public:
    // Both old values are saved by the initialisers, before the body overwrites them. The starter
    // is shared by the whole process, so a test has to keep this object alive while it presses
    // buttons.
    NoSystemPrograms() : m_saved(shellServices().startDetached), m_path(qgetenv("PATH")) {
        // The search path leads to an empty folder, so a lookup by bare program name finds
        // nothing, whatever the test machine has installed.
        qputenv("PATH", m_emptyDir.path().toLocal8Bit());
        // The lambda holds this object's address, which is why the destructor must put the old
        // starter back. It reads startSucceeds at each call, so a test may set the outcome after
        // construction. Program names accumulate, while only the arguments of the latest call are
        // kept.
        shellServices().startDetached = [this](const QString& program, const QStringList& arguments) {
            started << program;
            startedArguments = arguments;
            return startSucceeds;
        };
    }
    ~NoSystemPrograms() {
        shellServices().startDetached = m_saved;
        qputenv("PATH", m_path);
    }
    QStringList started;
    QStringList startedArguments;
    bool startSucceeds = true;

private:
    QTemporaryDir m_emptyDir;
    std::function<bool(const QString&, const QStringList&)> m_saved;
    QByteArray m_path;
};

// Fills the caller's set and hands the same one back, so the call can stand inside load(). Row 3
// has a null description on purpose: four rows go in and the pick list is expected to show three.
ResultSet& allergySource(ResultSet& set) {
    set.load({col::Allergy_ID, col::Allergy_Desc_NV}, {{1, QStringLiteral("Penicillin")},
                                                       {2, QStringLiteral("Latex")},
                                                       {3, QVariant()},
                                                       {4, QStringLiteral("Aspirin")}});
    return set;
}

QStringList itemTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}
} // namespace

// Each test takes its windows from FormSlot, which hands out one shared instance per type. Flags,
// globals and registered editors outlive a single check, so the tests set or restore what they
// depend on.
class SmallDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { connectWindows(); } // the pick list's list editors, as the program wires them
    // Qt Test calls this after every test function and every data row, so no row meets a window
    // left over from the one before.
    void cleanup() { releaseAllForms(); }

    // --- pick list -----------------------------------------------------------------------------------
    void pickListShowsTheColumnInResultSetOrder() {
        ResultSet source(QStringLiteral("rsAllergyList"));
        frmList& list = FormSlot<frmList>::get();
        list.load(allergySource(source), 1, QStringLiteral("Allergies"), frmList::Allergies);
        QCOMPARE(list.windowTitle(), QStringLiteral("Allergies"));
        // The order is that of the rows, not alphabetical, and the row with the null description
        // has no item.
        QCOMPARE(itemTexts(*list.lstItem), QStringList({"Penicillin", "Latex", "Aspirin"}));
        QVERIFY(source.eof()); // left after its last row

        ResultSet empty(QStringLiteral("rsEmpty"));
        empty.load({QStringLiteral("ID"), QStringLiteral("Desc")}, {});
        // Loading the same window again must drop the three earlier items; a set without rows
        // leaves the list empty.
        list.load(empty, 1, QStringLiteral("Medications"), frmList::Medications);
        QCOMPARE(list.lstItem->count(), 0);
    }

    // The how column is either a button's control name or one of the words enter and esc, which
    // the test turns into key presses.
    void pickListOkAndCancel_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("userCancel");
        QTest::newRow("OK button") << "cmdOK" << false;
        QTest::newRow("Enter") << "enter" << false;
        QTest::newRow("Cancel button") << "cmdCancel" << true;
        QTest::newRow("Esc") << "esc" << true;
    }
    void pickListOkAndCancel() {
        QFETCH(QString, how);
        QFETCH(bool, userCancel);
        ResultSet source(QStringLiteral("rsAllergyList"));
        frmList& list = FormSlot<frmList>::get();
        list.UserCancel = !userCancel; // ShowForm does not reset it; the button must set it
        list.load(allergySource(source), 1, QStringLiteral("Allergies"), frmList::Allergies);
        list.show();
        // Two items that are not neighbours are selected, so the list has to allow multiple
        // selection and report it in list order.
        list.lstItem->item(0)->setSelected(true);
        list.lstItem->item(2)->setSelected(true);
        if (how == QLatin1String("enter"))
            QTest::keyClick(&list, Qt::Key_Return);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(&list, Qt::Key_Escape);
        else
            child<QPushButton>(list, how.toLatin1().constData())->click();
        QVERIFY(!list.isVisible());
        QCOMPARE(list.UserCancel, userCancel);
        // The selection is still readable after the window is hidden, and that holds for Cancel
        // and Esc too. A caller must therefore look at UserCancel and not infer a cancel from an
        // empty selection.
        QCOMPARE(list.selectedTexts(), QStringList({"Penicillin", "Aspirin"}));
    }

    // Closing by the title bar differs from Cancel: UserCancel stays false and the selection is
    // cleared, so the caller sees an accepted but empty pick.
    void pickListClosedFromTheTitleBarPicksNothing() {
        ResultSet source(QStringLiteral("rsAllergyList"));
        frmList& list = FormSlot<frmList>::get();
        list.load(allergySource(source), 1, QStringLiteral("Allergies"), frmList::Allergies);
        list.show();
        list.lstItem->item(1)->setSelected(true);
        list.close();
        QVERIFY(!list.isVisible());
        QCOMPARE(list.UserCancel, false);
        QVERIFY(list.selectedTexts().isEmpty());
    }

    void pickListEditListWithoutAChangeKeepsListAndSelection() {
        OpenDatabase database;
        ScriptedPrompts::Guard prompts;
        QString opened;
        // Presses Close as soon as the editor is shown modally, since no user is there to do it.
        // The name is noted first and compared after the editor has gone.
        ScopedModalShowHandler closeAtOnce([&](QWidget& editor) {
            opened = editor.objectName();
            child<QPushButton>(editor, "cmdClose")->click();
        });
        ResultSet source(QStringLiteral("rsAllergyList"));
        frmList& list = FormSlot<frmList>::get();
        list.load(allergySource(source), 1, QStringLiteral("Allergies"), frmList::Allergies);
        list.lstItem->item(1)->setSelected(true);
        child<QPushButton>(list, "cmdAddItem")->click();
        QCOMPARE(opened, QStringLiteral("frmAllergies"));
        QVERIFY(prompts->texts().isEmpty());
        QCOMPARE(itemTexts(*list.lstItem), QStringList({"Penicillin", "Latex", "Aspirin"}));
        // The selection made before the editor was opened survives, because an editor that reports
        // no change does not cause the list to be filled again.
        QCOMPARE(list.selectedTexts(), QStringList({"Latex"}));
        QVERIFY(!FormSlot<frmAllergies>::isLoaded()); // the editor is released after use
    }

    void pickListShowsTheListAgainWhenItsEditorChangedIt() {
        ScriptedPrompts::Guard prompts;
        ResultSet source(QStringLiteral("rsAllergyList"));
        frmList& list = FormSlot<frmList>::get();
        list.load(allergySource(source), 1, QStringLiteral("Allergies"), frmList::Allergies);
        QWidget* editorOwner = nullptr;
        // Stands in for the real editor under the Allergies subject. Returning true reports a
        // change, upon which the list is filled again from the same result set it was loaded with;
        // here that replaces Latex and Aspirin with Sulfa.
        frmList::setListEditor(frmList::Allergies, [&](QWidget* owner) {
            editorOwner = owner;
            // The user added a row in the editor; the shared list was read again.
            source.load({col::Allergy_ID, col::Allergy_Desc_NV},
                        {{1, QStringLiteral("Penicillin")}, {5, QStringLiteral("Sulfa")}});
            return true;
        });
        child<QPushButton>(list, "cmdAddItem")->click();
        connectWindows(); // the program's editors again
        QCOMPARE(editorOwner, &list);
        QCOMPARE(itemTexts(*list.lstItem), QStringList({"Penicillin", "Sulfa"}));
        QVERIFY(prompts->records.isEmpty());

        // A subject no editor is registered for offers nothing to edit.
        list.load(allergySource(source), 1, QStringLiteral("Other"), 99);
        child<QPushButton>(list, "cmdAddItem")->click();
        // allergySource put its four rows back in place of the editor's two, which gives three
        // items again, and the button changed nothing.
        QCOMPARE(list.lstItem->count(), 3);
    }

    // --- date picker ---------------------------------------------------------------------------------
    void datePickerStartsOnTheGivenDateAndAcceptsAnother_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "Command1";
        QTest::newRow("day picked") << "pick";
        QTest::newRow("Enter") << "enter";
    }
    void datePickerStartsOnTheGivenDateAndAcceptsAnother() {
        QFETCH(QString, how);
        frmCalendar& picker = FormSlot<frmCalendar>::get();
        // Starts from the opposite value so that the later check proves load() resets the flag.
        picker.bCancelHit = true;
        picker.load(QStringLiteral("03/14/2005"));
        QCOMPARE(picker.windowTitle(), QStringLiteral("Choose a Date"));
        // The global receives the starting text during load(), before any button is pressed.
        // Cancel relies on this: it can leave the global alone and the caller still reads the
        // original date.
        QCOMPARE(g_strCalendarDate, QStringLiteral("03/14/2005"));
        QCOMPARE(picker.bCancelHit, false);
        auto* calendar = child<QCalendarWidget>(picker, "Calendar");
        // The text is month, day, year: 03/14/2005 becomes 14 March 2005.
        QCOMPARE(calendar->selectedDate(), QDate(2005, 3, 14));

        picker.show();
        calendar->setSelectedDate(QDate(2005, 4, 1));
        // Selecting a date from code does not emit clicked, so the signal a mouse click would send
        // is emitted by hand. Picking a day accepts and closes without the OK button.
        if (how == QLatin1String("pick"))
            emit calendar->clicked(QDate(2005, 4, 1));
        else if (how == QLatin1String("enter"))
            QTest::keyClick(child<QPushButton>(picker, "Command1"), Qt::Key_Return);
        else
            child<QPushButton>(picker, "Command1")->click();
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.bCancelHit, false);
        // Month and day are written with two digits, so 1 April 2005 comes back as 04/01/2005, the
        // same form load() accepts.
        QCOMPARE(g_strCalendarDate, QStringLiteral("04/01/2005"));
    }

    void datePickerCancelKeepsTheStartingTextAndEscDoesNothing() {
        frmCalendar& picker = FormSlot<frmCalendar>::get();
        picker.load(QStringLiteral("12/31/2004"));
        picker.show();
        // Moves the selection across a year boundary without accepting it. The final check then
        // shows that the global still holds 12/31/2004, so a selection alone is not written
        // through.
        child<QCalendarWidget>(picker, "Calendar")->setSelectedDate(QDate(2005, 1, 5));
        QTest::keyClick(&picker, Qt::Key_Escape);
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.bCancelHit, false);

        child<QPushButton>(picker, "Command2")->click();
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.bCancelHit, true);
        QCOMPARE(g_strCalendarDate, QStringLiteral("12/31/2004"));
    }

    // --- about box -----------------------------------------------------------------------------------
    void aboutBoxShowsTheVersionLines() {
        // Each part is shown as a number without leading zeros: 5.00.0005 becomes 5.0.5.
        QCoreApplication::setApplicationVersion(QStringLiteral("5.00.0005"));
        g_blnPocketPC = true;
        {
            // This box lives in its own block and is gone before the flag changes; the second one
            // is constructed afterwards and picks up the new state.
            frmAbout about;
            QCOMPARE(about.windowTitle(), QStringLiteral("About Brevoro"));
            QCOMPARE(child<QLabel>(about, "lblVersion")->text(), QStringLiteral("Version 5.0.5"));
            QCOMPARE(child<QLineEdit>(about, "txtPCAppVer")->text(), QStringLiteral("5.0.5"));
            QCOMPARE(child<QLineEdit>(about, "txtConduitVer")->text(), QStringLiteral("QRVNS"));
            // The box has not been shown, so isVisible() would be false for every control in it.
            // isHidden() tells whether this control itself was hidden.
            QVERIFY(child<QLineEdit>(about, "txtPalmAppVer")->isHidden());
            QVERIFY(child<QLabel>(about, "lblPalmApp")->isHidden());
        }
        g_blnPocketPC = false;
        QTemporaryDir install;
        // Builds the folder below the installation folder in which the handheld program is looked
        // up. The file stays empty, as the version comes from its name.
        QDir(install.path()).mkpath(QStringLiteral("Palm/Specialties/All"));
        QFile(install.filePath(QStringLiteral("Palm/Specialties/All/App_6.02.prc")))
            .open(QIODevice::WriteOnly);
        // Has to be in place before the box is constructed, because the texts are filled in by
        // then without a separate load call.
        RegistryFile reg(
            QStringLiteral("[HKEY_CLASSES_ROOT\\Brevoro]\r\n\"InstallDir\"=\"%1\"\r\n").arg(install.path()));
        frmAbout about;
        // App_6.02.prc yields 6.02. because the dot before the extension is kept.
        QCOMPARE(child<QLineEdit>(about, "txtPalmAppVer")->text(), QStringLiteral("6.02."));
        QCOMPARE(child<QLineEdit>(about, "txtPCAppVer")->text(), QStringLiteral("5.0.5"));
        QCOMPARE(child<QLineEdit>(about, "txtConduitVer")->text(), QString()); // no conduit installed
        about.show();
        child<QPushButton>(about, "cmdOK")->click();
        QVERIFY(!about.isVisible());
        // The version is a setting of the whole application, so it is cleared again for the tests
        // that follow.
        QCoreApplication::setApplicationVersion(QString());
    }

    void aboutBoxWithoutInstallationKeepsDesignTexts() {
        // The key exists but has no InstallDir value, and that alone leaves all three boxes with
        // their placeholder text.
        RegistryFile reg(QStringLiteral("[HKEY_CLASSES_ROOT\\Brevoro]\r\n"));
        frmAbout about;
        for (const char* box : {"txtPCAppVer", "txtPalmAppVer", "txtConduitVer"})
            QCOMPARE(child<QLineEdit>(about, box)->text(), QStringLiteral("xxx"));
    }

    // The started column is the program expected to be handed to the starter; an empty text means
    // that no start may be attempted.
    void systemInfoStartsTheProgramOrSaysItIsUnavailable_data() {
        QTest::addColumn<QString>("registryBody");
        QTest::addColumn<bool>("startSucceeds");
        QTest::addColumn<QString>("started");
        QTest::newRow("registry names the program")
            << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared "
               "Tools\\MSINFO]\r\n\"PATH\"=\"/opt/msinfo/msinfo32\"\r\n"
            << true << "/opt/msinfo/msinfo32";
        // Same registry as the first row, but the starter reports failure: the program is still
        // expected in the record, and the message appears as well.
        QTest::newRow("program does not start") << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared "
                                                   "Tools\\MSINFO]\r\n\"PATH\"=\"/opt/msinfo/msinfo32\"\r\n"
                                                << false << "/opt/msinfo/msinfo32";
        // This value names a folder rather than a program. The folder does not exist, so the
        // lookup ends before the starter is called.
        QTest::newRow("folder without the program") << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared "
                                                       "Tools Location]\r\n\"MSINFO\"=\"/nonexistent\"\r\n"
                                                    << true << "";
        QTest::newRow("nothing installed") << "" << true << "";
    }
    void systemInfoStartsTheProgramOrSaysItIsUnavailable() {
        QFETCH(QString, registryBody);
        QFETCH(bool, startSucceeds);
        QFETCH(QString, started);
        RegistryFile reg(registryBody);
        NoSystemPrograms programs;
        programs.startSucceeds = startSucceeds;
        ScriptedPrompts::Guard prompts;
        frmAbout about;
        child<QPushButton>(about, "cmdSysInfo")->click();
        // Comparing the whole list also proves that a failed start is not followed by a second
        // attempt with another program.
        QCOMPARE(programs.started, started.isEmpty() ? QStringList() : QStringList{started});
        QVERIFY(programs.startedArguments.isEmpty());
        // Silence is expected only if a program was found and it started. In the remaining cases
        // exactly one message without an icon appears.
        if (!started.isEmpty() && startSucceeds) {
            QVERIFY(prompts->records.isEmpty());
        } else {
            QCOMPARE(prompts->records.size(), 1);
            QCOMPARE(prompts->records[0].text,
                     QStringLiteral("System Information Is Unavailable At This Time"));
            QCOMPARE(prompts->records[0].icon, PromptIcon::None);
            QCOMPARE(prompts->records[0].title, QStringLiteral("Brevoro"));
        }
    }

    // --- preferences ---------------------------------------------------------------------------------
    void preferencesLoadShowsStoredValuesButNeverThePassword() {
        OpenDatabase open;
        // The password is stored as readable text here, so the empty password box below shows that
        // the form withholds it rather than failing to find it.
        open.db.exec(QStringLiteral("INSERT INTO Preferences_T VALUES ('PK_User_Name', 'drsmith'), "
                                    "('PK_Password', 'secret'), ('PK_Default_State', 'Ohio')"));
        frmPreferences& prefs = FormSlot<frmPreferences>::get();
        prefs.Form_Load();
        auto* states = child<QComboBox>(prefs, "cmbState");
        QVERIFY(states->count() > 50);
        QCOMPARE(states->itemText(0), QStringLiteral("Alabama"));
        QCOMPARE(states->currentText(), QStringLiteral("Ohio"));
        QCOMPARE(child<QLineEdit>(prefs, "txtUserName")->text(), QStringLiteral("drsmith"));
        QCOMPARE(child<QLineEdit>(prefs, "txtPassword1")->text(), QString());
        QCOMPARE(child<QLineEdit>(prefs, "txtPassword1")->echoMode(), QLineEdit::Password);
    }

    // Entries made of spaces count as missing. A blank password is answered with the message about
    // passwords that do not match.
    void preferencesOkRefusesMissingEntries_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no user") << "   "
                                 << "pw"
                                 << "Fill out username field to apply changes.";
        QTest::newRow("no password") << "drsmith"
                                     << "   "
                                     << "Passwords do not match.  Type in passwords again to apply changes.";
    }
    void preferencesOkRefusesMissingEntries() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        OpenDatabase open;
        ScriptedPrompts::Guard prompts;
        frmPreferences& prefs = FormSlot<frmPreferences>::get();
        prefs.Form_Load();
        prefs.show();
        child<QLineEdit>(prefs, "txtUserName")->setText(user);
        child<QLineEdit>(prefs, "txtPassword1")->setText(password);
        child<QPushButton>(prefs, "cmdOK")->click();
        QCOMPARE(prompts->texts(), QStringList{message});
        QCOMPARE(prompts->records[0].icon, PromptIcon::None);
        QCOMPARE(prompts->records[0].title, QStringLiteral("Brevoro"));
        QVERIFY(prefs.isVisible());
        // The fixture starts with no rows in this table, so zero means the refused OK wrote
        // nothing, not even the entry that was valid.
        QCOMPARE(open.db.scalar(QStringLiteral("SELECT count(*) FROM Preferences_T")), QStringLiteral("0"));
        // A missing user name leaves the typed password in place. After a refused password the box
        // is emptied, so the three spaces turn into an empty text.
        if (user.trimmed().isEmpty())
            QCOMPARE(child<QLineEdit>(prefs, "txtPassword1")->text(), password);
        else
            QCOMPARE(child<QLineEdit>(prefs, "txtPassword1")->text(), QString());
    }

    void preferencesOkStoresTrimmedValuesAndAProtectedPassword() {
        OpenDatabase open;
        // One of the three preferences already has a row, so the save has to update an existing
        // row as well as insert new ones.
        open.db.exec(QStringLiteral("INSERT INTO Preferences_T VALUES ('PK_Password', 'old readable')"));
        frmPreferences& prefs = FormSlot<frmPreferences>::get();
        prefs.Form_Load();
        prefs.show();
        // Two saves in a row: the first stores Texas without its spaces, the second has an empty
        // state. The repeat also shows that saving again does not add duplicate rows.
        for (const QString& state : {QStringLiteral(" Texas "), QString()}) {
            child<QLineEdit>(prefs, "txtUserName")->setText(QStringLiteral("  drsmith "));
            child<QLineEdit>(prefs, "txtPassword1")->setText(QStringLiteral(" s3cret "));
            child<QComboBox>(prefs, "cmbState")->setCurrentText(state);
            child<QPushButton>(prefs, "cmdOK")->click();
            QVERIFY(!prefs.isVisible());
            // OK has hidden the window, so it is shown again for the next round; otherwise the
            // visibility check there would prove nothing.
            prefs.show();
        }
        const auto value = [&](const char* name) {
            return open.db.scalar(
                QStringLiteral(
                    "SELECT Preference_Value_NV FROM Preferences_T WHERE Preference_Name_NV = '%1'")
                    .arg(QLatin1String(name)));
        };
        // One row each for user name, password and state, after two saves and with one row present
        // beforehand.
        QCOMPARE(open.db.scalar(QStringLiteral("SELECT count(*) FROM Preferences_T")), QStringLiteral("3"));
        QCOMPARE(value("PK_User_Name"), QStringLiteral("drsmith"));
        QCOMPARE(value("PK_Default_State"), QStringLiteral("Texas")); // an empty state leaves it as it was
        const QString stored = value("PK_Password");
        QVERIFY(!stored.contains(QStringLiteral("s3cret")));
        QVERIFY(isProtectedPassword(stored));
        // The typed password had spaces around it and matches without them, so it was trimmed
        // before being protected. The readable text goes in first, the stored form second.
        QVERIFY(passwordMatches(QStringLiteral("s3cret"), stored));
    }

    void preferencesCancelStoresNothingAndEscDoesNothing() {
        OpenDatabase open;
        frmPreferences& prefs = FormSlot<frmPreferences>::get();
        prefs.Form_Load();
        prefs.show();
        child<QLineEdit>(prefs, "txtUserName")->setText(QStringLiteral("drsmith"));
        child<QLineEdit>(prefs, "txtPassword1")->setText(QStringLiteral("pw"));
        QTest::keyClick(child<QLineEdit>(prefs, "txtPassword1"), Qt::Key_Escape); // no cancel button is set
        QVERIFY(prefs.isVisible());
        child<QPushButton>(prefs, "cmdCancel")->click();
        QVERIFY(!prefs.isVisible());
        // Both boxes held valid entries, so the empty table is due to Cancel and not to a refused
        // entry.
        QCOMPARE(open.db.scalar(QStringLiteral("SELECT count(*) FROM Preferences_T")), QStringLiteral("0"));
    }

    // --- synchronise-visit advice --------------------------------------------------------------------
    void visitAdviceStoresItsCheckBoxWhenAnotherWindowIsActivated_data() {
        // Each row starts from the opposite of what it ends with, 0 to 1 and 1 to 0, so a value
        // that was not written cannot pass by chance.
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("tick");
        QTest::newRow("tick it") << 0 << true;
        QTest::newRow("untick it") << 1 << false;
    }
    void visitAdviceStoresItsCheckBoxWhenAnotherWindowIsActivated() {
        QFETCH(int, stored);
        QFETCH(bool, tick);
        OpenDatabase open;
        // An UPDATE changes existing rows only, so the test relies on the fixture bringing a row
        // in Prefs_T. It must run before the notice opens, which reads the value for its check
        // box.
        open.db.exec(QStringLiteral("UPDATE Prefs_T SET Synch_Suppress_BT = %1").arg(stored));
        QWidget mainWindow;
        mainWindow.show();
        frmSynchVisitNotice& notice = FormSlot<frmSynchVisitNotice>::get();
        notice.ShowForm(&mainWindow);
        QVERIFY(notice.isVisible());
        // Storing is triggered when the notice loses activation, so it must really have been the
        // active window first.
        QVERIFY(QTest::qWaitForWindowActive(&notice));
        QCOMPARE(notice.windowTitle(), QStringLiteral("Synchronize Visit"));
        QCOMPARE(
            child<QLabel>(notice, "Label2")->text(),
            QStringLiteral(
                "Highlight the corresponding visit and click the checkbox or click the \"Synch\" button."));
        auto* check = child<QCheckBox>(notice, "chkSuppress");
        QCOMPARE(check->isChecked(), stored != 0);

        child<QPushButton>(notice, "cmdOK")->click(); // no action of its own
        QVERIFY(notice.isVisible());
        QTest::keyClick(&notice, Qt::Key_Escape); // no cancel button either
        QVERIFY(notice.isVisible());

        check->setChecked(tick);
        mainWindow.activateWindow();
        // Window activation arrives through the event loop, so this check is repeated until it
        // holds or times out. Once the notice has hidden itself, the value is expected to be in
        // the table already.
        QTRY_VERIFY(!notice.isVisible());
        QCOMPARE(open.db.scalar(QStringLiteral("SELECT Synch_Suppress_BT FROM Prefs_T")), tick ? "1" : "0");
        // The notice also gives up its slot, and this is waited for separately because it may
        // happen later than the hiding.
        QTRY_VERIFY(!FormSlot<frmSynchVisitNotice>::isLoaded());
    }
};

QTEST_MAIN(SmallDialogs)
#include "tst_small_dialogs.moc"
