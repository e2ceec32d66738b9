/*
 * Drives the install tool's window through its named controls and checks what it shows, which
 * messages it raises and what it queues. Each test builds the fixture before the window, because
 * the window looks up the installation folder and fills its lists while it is constructed. Tests
 * that expect a message hold a ScriptedPrompts guard and read the recorded texts from it. The
 * first constructor argument is the mode: 0 offers a user and a specialty, 1 a user alone. A
 * finished install and Cancel both emit programEnds, while a refused install leaves the window
 * open.
 */
#include "InstallFixture_support.h"

#include "desktop/core/PromptService.h"
#include "install_tool/frmMain.h"
#include "platform/palm/UserManager.h"
#include "platform/registry/Registry.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace brevoro;
using namespace brevoro::deploy;

// Qt Test runs each private slot as one test. The class has no data members, so the tests share
// nothing through it and can also be run singly.
class TestInstallWindow : public QObject {
    Q_OBJECT

private:
    // Looks a control up by object name and type. A missing one ends the whole test program
    // through qFatal, so callers use the result without a null check. Renaming a control in the
    // form therefore means changing the name here too.
    template <typename T> static T* child(frmMain& window, const char* name) {
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    // Keeps the order of the box, so comparing with a list also checks the sorting.
    static QStringList items(QComboBox* combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list.append(combo->itemText(i));
        return list;
    }

private slots:
    void loadFillsBothListsAndTheCaption() {
        test::InstallFixture fixture;
        frmMain window(0, fixture.palmRoot());
        QCOMPARE(window.windowTitle(), QStringLiteral("Brevoro Palm Install Tool"));
        QCOMPARE(items(child<QComboBox>(window, "cmbPUN")), (QStringList{"Dr Ada", "Dr Bo"}));
        QCOMPARE(items(child<QComboBox>(window, "cmbSpecialty")),
                 (QStringList{"Cardiology", "Pulmonology", "all"}));
        // vValue holds the installation folder found through the registry; the last test shows it
        // empty when there is none.
        QCOMPARE(window.vValue, fixture.installFolder());
        QVERIFY(child<QPushButton>(window, "cmdInstall")->isDefault());
        QCOMPARE(child<QLabel>(window, "Label1")->text(), QStringLiteral("Select Hotsync User Name"));
        QCOMPARE(child<QLabel>(window, "Label2")->text(), QStringLiteral("Select Specialty"));
    }

    void installOfUserAndSpecialtyQueuesThemAndEnds() {
        test::InstallFixture fixture;
        ScriptedPrompts::Guard prompts;
        frmMain window(0, fixture.palmRoot());
        // The spy has to be connected before the click, or it would miss a signal emitted while
        // the click is handled.
        QSignalSpy ends(&window, &frmMain::programEnds);
        window.show();
        child<QComboBox>(window, "cmbPUN")->setCurrentText(QStringLiteral("Dr Bo"));
        child<QComboBox>(window, "cmbSpecialty")->setCurrentText(QStringLiteral("Cardiology"));
        QTest::mouseClick(child<QPushButton>(window, "cmdInstall"), Qt::LeftButton);

        QCOMPARE(prompts->records.size(), 1);
        QCOMPARE(prompts->records[0].title, QStringLiteral("brevoro_deploy"));
        QCOMPARE(prompts->records[0].icon, PromptIcon::None);
        QCOMPARE(
            prompts->records[0].text,
            QStringLiteral(
                "The specialty Cardiology will be installed to the PalmOS device with user name of Dr Bo."));
        // The two files of the application folder come along with the specialty's single file.
        QCOMPARE(fixture.queued(QStringLiteral("Dr Bo")),
                 (QStringList{"Brevoro.prc", "Cardio.pdb", "Help.pdb"}));
        // Exactly one signal: the install may not announce the end twice.
        QCOMPARE(ends.count(), 1);
        QVERIFY(window.programEnded());
    }

    void appOnlyHidesTheSpecialtyChoice() {
        test::InstallFixture fixture;
        ScriptedPrompts::Guard prompts;
        frmMain window(1, fixture.palmRoot());
        window.show();
        // isHidden() is true for a control that was hidden itself, whereas isVisible() would also
        // depend on whether the window is on screen.
        QVERIFY(child<QComboBox>(window, "cmbSpecialty")->isHidden());
        QVERIFY(child<QLabel>(window, "Label2")->isHidden());
        // The button has to move up into the room the hidden specialty box leaves: with the user
        // box at y 40, a button at 99 passes and one at 100 fails.
        QVERIFY(child<QPushButton>(window, "cmdInstall")->y() < child<QComboBox>(window, "cmbPUN")->y() + 60);
        child<QComboBox>(window, "cmbPUN")->setCurrentText(QStringLiteral("Dr Ada"));
        // The key goes to the window and not to the button, so it starts the install only through
        // the default button.
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(
            prompts->texts(),
            QStringList{"The Palm app will be installed to the PalmOS device with user name of Dr Ada."});
        QCOMPARE(fixture.queued(QStringLiteral("Dr Ada")), (QStringList{"Brevoro.prc", "Help.pdb"}));
    }

    void aRefusedInstallKeepsTheWindowOpen() {
        test::InstallFixture fixture;
        ScriptedPrompts::Guard prompts;
        frmMain window(0, fixture.palmRoot());
        window.show();
        // Nothing is picked before the click, so the window must open with no user preselected;
        // with one, the message would be a different one.
        QTest::mouseClick(child<QPushButton>(window, "cmdInstall"), Qt::LeftButton);
        QCOMPARE(prompts->texts(), QStringList{"Palm user name was not selected."});
        QVERIFY(!window.programEnded());
        QVERIFY(window.isVisible());
    }

    void cancelEndsWithoutQueueing() {
        test::InstallFixture fixture;
        frmMain window(0, fixture.palmRoot());
        QSignalSpy ends(&window, &frmMain::programEnds);
        window.show();
        child<QComboBox>(window, "cmbPUN")->setCurrentText(QStringLiteral("Dr Ada"));
        QTest::mouseClick(child<QPushButton>(window, "cmdCancel"), Qt::LeftButton);
        // Cancel uses the same signal as a finished install, so the empty queue is what tells the
        // two apart.
        QCOMPARE(ends.count(), 1);
        QVERIFY(fixture.queued(QStringLiteral("Dr Ada")).isEmpty());
    }

    // A user picks a specialty whose folder cannot be read and presses Install: the message names the
    // folder, the window stays open and nothing is queued. (A stand-in reader puts the folder out of
    // reach: the tests may run as a user who reads every folder.)
    void aFolderThatCannotBeReadIsNamedAndNothingIsQueued() {
        test::InstallFixture fixture;
        ScriptedPrompts::Guard prompts;
        frmMain window(0, fixture.palmRoot());
        const QString cardiology = fixture.installFolder() + QStringLiteral("/Palm/Specialties/Cardiology");
        // Set after construction, which is early enough because the folder is read when Install is
        // pressed. The lambda refers to cardiology, so it may be called only while this test body
        // runs.
        window.readFolder = [&](const QString& folder) {
            return folder == cardiology ? FolderFiles{{}, QStringLiteral("Permission denied")}
                                        : readFilesIn(folder);
        };
        QSignalSpy ends(&window, &frmMain::programEnds);
        testing::showForInput(window);
        testing::typeInto(*child<QComboBox>(window, "cmbPUN"), QStringLiteral("Dr Bo"));
        testing::typeInto(*child<QComboBox>(window, "cmbSpecialty"), QStringLiteral("Cardiology"));
        testing::press(window, "cmdInstall");

        QCOMPARE(prompts->texts(),
                 QStringList{QStringLiteral("The folder %1 cannot be read (Permission denied). Nothing was "
                                            "queued.")
                                 .arg(cardiology)});
        QVERIFY(window.isVisible());
        QCOMPARE(ends.count(), 0);
        QVERIFY(fixture.queued(QStringLiteral("Dr Bo")).isEmpty());
        // Both queues are checked, since the application's files could be read and must still be
        // held back.
        QVERIFY(fixture.queued(QStringLiteral("Dr Ada")).isEmpty());
    }

    // Two HotSync users whose names give one id are both listed; the second, chosen from the list, gets
    // the install.
    void usersWhoseNamesGiveOneIdAreBothListedAndChosen() {
        test::InstallFixture fixture;
        ScriptedPrompts::Guard prompts;
        const palm::UserManager users(fixture.palmRoot());
        users.addUser(QStringLiteral("Dr 228598"));
        users.addUser(QStringLiteral("Dr 800716"));
        // The users have to exist before this point, because the window fills its list during
        // construction.
        frmMain window(1, fixture.palmRoot());
        QCOMPARE(items(child<QComboBox>(window, "cmbPUN")),
                 (QStringList{"Dr 228598", "Dr 800716", "Dr Ada", "Dr Bo"}));
        testing::showForInput(window);
        QComboBox& names = *child<QComboBox>(window, "cmbPUN");
        names.setFocus(Qt::MouseFocusReason);
        // The box opens with no row selected, so the first Down selects row 0, "Dr 228598", and
        // the second selects row 1.
        QTest::keyClick(&names, Qt::Key_Down);
        QTest::keyClick(&names, Qt::Key_Down);
        QCOMPARE(names.currentText(), QStringLiteral("Dr 800716"));
        testing::press(window, "cmdInstall");

        QCOMPARE(
            prompts->texts(),
            QStringList{"The Palm app will be installed to the PalmOS device with user name of Dr 800716."});
        QCOMPARE(fixture.queued(QStringLiteral("Dr 800716")), (QStringList{"Brevoro.prc", "Help.pdb"}));
        // A choice resolved through the shared id could have ended in this queue, so it has to be
        // empty.
        QVERIFY(fixture.queued(QStringLiteral("Dr 228598")).isEmpty());
    }

    // A user name typed in another letter case matches no user, also when the typing leaves the box (as
    // Tab or a click elsewhere does) and Enter presses Install: the box neither completes it to the
    // listed name nor queues for that user.
    void aUserNameInAnotherLetterCaseMatchesNoUser() {
        test::InstallFixture fixture;
        ScriptedPrompts::Guard prompts;
        frmMain window(0, fixture.palmRoot());
        QSignalSpy ends(&window, &frmMain::programEnds);
        testing::showForInput(window);
        QComboBox& names = *child<QComboBox>(window, "cmbPUN");
        testing::typeInto(names, QStringLiteral("dr bo"));
        QCOMPARE(names.currentText(), QStringLiteral("dr bo"));
        testing::typeInto(*child<QComboBox>(window, "cmbSpecialty"), QStringLiteral("Cardiology"));
        // The same check as before, now that the focus has moved to the specialty box: a box that
        // completes its text on leaving would show "Dr Bo" here.
        QCOMPARE(names.currentText(), QStringLiteral("dr bo"));
        testing::pressKey(window, Qt::Key_Return);

        QCOMPARE(prompts->texts(),
                 QStringList{"No HotSync user is named \"dr bo\" on this computer. Nothing was queued."});
        QVERIFY(fixture.queued(QStringLiteral("Dr Bo")).isEmpty());
        QVERIFY(fixture.queued(QStringLiteral("Dr Ada")).isEmpty());
        QCOMPARE(ends.count(), 0);
        QVERIFY(window.isVisible());
    }

    void withoutAnInstallationFolderTheWindowStillOpens() {
        test::InstallFixture fixture;
        // No file exists at this path, so the lookup finds no entry. It has to be set after the
        // fixture, whose constructor sets a path of its own, and before the window reads it. The
        // fixture's destructor still restores the path it saved at the start.
        registry::Registry::instance().setPath(fixture.palmRoot() + QStringLiteral("/no-registry.reg"));
        frmMain window(0, fixture.palmRoot());
        QVERIFY(window.vValue.isEmpty());
        QCOMPARE(child<QComboBox>(window, "cmbSpecialty")->count(), 0);
        // The users come from the Palm folder and not from the registry, so both are still listed.
        QCOMPARE(child<QComboBox>(window, "cmbPUN")->count(), 2);
    }
};

// The moc file included below is needed because a class with Q_OBJECT is defined in this source
// file; without it the program would not link.
QTEST_MAIN(TestInstallWindow)
#include "tst_install_window.moc"
