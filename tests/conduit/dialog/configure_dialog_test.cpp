/*
 * Drives the FConfigure dialog through its named child widgets, and runs CNotify's configuration
 * calls with a scripted answer in place of a user. A dialog test sets the incoming action, calls
 * load(), changes the options and clicks a button, then reads the dialog's public fields. The
 * CNotify tests check the numbers passed by reference instead. The fixture points the process-wide
 * registry at a temporary file and puts the old path back afterwards.
 */
#include "conduit/dialog/FConfigure.h"
#include "conduit/sync/CNotify.h"
#include "platform/palm/SyncContext.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

// The dialog needs a widget application; the test process makes one when it has none.
bool ensureWidgetApplication() {
    // Qt allows one application object per process, so an existing one cannot be replaced. If it
    // is not a QApplication the cast gives null, and the fixture skips its tests.
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // like the application itself.
    static int argc = 1;
    static char name[] = "conduit_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return true;
}

// A registry whose Brevoro key holds the given NetworkDB line (none when empty).
class RegistryWithSwitch {
public:
    // The old path is saved in the initializer list, before the body points the shared registry
    // elsewhere.
    explicit RegistryWithSwitch(const QString& networkLine = {})
        : m_previous(registry::Registry::instance().path()) {
        const QString path = m_dir.filePath(QStringLiteral("registry.reg"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Brevoro]\r\n" +
                 networkLine.toUtf8() + "\r\n"));
        // Closing flushes the buffered text, so the file is complete before the registry is
        // pointed at it.
        f.close();
        registry::Registry::instance().setPath(path);
    }
    // This runs before m_dir removes its folder, so the shared registry is not left on a deleted
    // file. Nested objects must end in reverse order, because each one restores the path it found.
    ~RegistryWithSwitch() { registry::Registry::instance().setPath(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// EXPECT_NE records a wrong name but does not end the test, and callers use the pointer at once,
// so the names must match the dialog's object names.
template <typename W> W* child(FConfigure& dialog, const char* name) {
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Returns a string literal, which outlives the call. With no button checked the result is an empty
// string, so a comparison fails with a readable message.
const char* checkedOption(FConfigure& dialog) {
    for (const char* name : {"optSync", "optPCToHH", "optHHToPC", "optDoNothing"})
        if (child<QRadioButton>(dialog, name)->isChecked())
            return name;
    return "";
}

class ConfigureDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() also keeps the test body from running, so no widget is created without
        // a widget application.
        if (!ensureWidgetApplication())
            GTEST_SKIP() << "another kind of application object exists in this process";
    }
    // Built before SetUp() and without a NetworkDB line, so each test starts with the switch
    // absent.
    RegistryWithSwitch m_registry;
};

TEST_F(ConfigureDialog, OpensOnTheIncomingActionAndReturnsTheChosenCode) {
    struct Case {
        qint32 incoming;
        const char* selected;
        qint32 returned; // after OK without another choice
    };
    // Codes 0, 2, 3 and 6 each have a button. 5 and -1 have none, so they fall back to optSync,
    // and OK then returns 0 instead of the incoming code.
    const Case cases[] = {{0, "optSync", 0},      {2, "optHHToPC", 2}, {3, "optPCToHH", 3},
                          {6, "optDoNothing", 6}, {5, "optSync", 0},   {-1, "optSync", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming);
        FConfigure dialog([] { return false; });
        dialog.nSyncType = c.incoming;
        dialog.load();
        EXPECT_STREQ(checkedOption(dialog), c.selected);
        // The mark is already set before a click, so a dialog left without OK counts as cancelled.
        EXPECT_TRUE(dialog.bCancel);
        EXPECT_EQ(dialog.nSyncPref, 2);
        child<QPushButton>(dialog, "btnOk")->click();
        EXPECT_EQ(dialog.nSyncType, c.returned);
        EXPECT_FALSE(dialog.bCancel);
        EXPECT_EQ(dialog.nSyncPref, 2);
    }
}

TEST_F(ConfigureDialog, SetAsDefaultGivesPreferenceOne) {
    FConfigure dialog([] { return false; });
    dialog.load();
    child<QRadioButton>(dialog, "optDoNothing")->setChecked(true);
    child<QCheckBox>(dialog, "chkDefault")->setChecked(true);
    child<QPushButton>(dialog, "btnOk")->click();
    EXPECT_EQ(dialog.nSyncType, 6);
    // The preference is 1 with the box ticked and 2 without it, as the test above expects.
    EXPECT_EQ(dialog.nSyncPref, 1);
}

TEST_F(ConfigureDialog, CancelKeepsTheCancelMark) {
    FConfigure dialog([] { return false; });
    dialog.nSyncType = 3;
    dialog.load();
    // optSync would return 0. The 3 that remains shows that the choice reaches nSyncType through
    // OK and not when the button is selected.
    child<QRadioButton>(dialog, "optSync")->setChecked(true);
    child<QPushButton>(dialog, "btnCancel")->click();
    EXPECT_TRUE(dialog.bCancel);
    EXPECT_EQ(dialog.nSyncType, 3);
}

TEST_F(ConfigureDialog, CaptionsAndTheNetworkMark) {
    for (bool network : {false, true}) {
        FConfigure dialog([network] { return network; });
        dialog.load();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change HotSync Action"));
        EXPECT_EQ(child<QGroupBox>(dialog, "frmOptions")->title(),
                  QStringLiteral("HotSync action for Brevoro"));
        EXPECT_EQ(child<QRadioButton>(dialog, "optPCToHH")->text(),
                  QStringLiteral("Desktop Overwrites handheld"));
        EXPECT_EQ(child<QCheckBox>(dialog, "chkDefault")->text(), QStringLiteral("Set as Default"));
        const QString version = child<QLabel>(dialog, "lblVersion")->text();
        // Comparing the two booleans checks that the prefix is there with the network on and also
        // that it is missing with the network off.
        EXPECT_EQ(version.startsWith(QStringLiteral("Network ")), network) << version.toStdString();
        EXPECT_TRUE(version.contains(FConfigure::productCaption()));
    }
}

// Answers the dialog as a user would, and remembers what it was shown.
struct ScriptedAnswer {
    const char* option = nullptr; // nullptr: cancel
    bool setAsDefault = false;
    QString shownOption = {};
    QString shownPath = {};

    // The lambda captures this, so the ScriptedAnswer must outlive the CNotify that is given the
    // runner.
    CNotify::DialogRunner runner() {
        return configureDialog([this](FConfigure& dialog) {
            // load() selects the button for the incoming action, so what was shown has to be noted
            // after it and before the script changes the choice.
            dialog.load();
            shownOption = QString::fromLatin1(checkedOption(dialog));
            shownPath = dialog.pPath;
            if (!option) {
                child<QPushButton>(dialog, "btnCancel")->click();
                return;
            }
            child<QRadioButton>(dialog, option)->setChecked(true);
            child<QCheckBox>(dialog, "chkDefault")->setChecked(setAsDefault);
            child<QPushButton>(dialog, "btnOk")->click();
        });
    }
};

TEST_F(ConfigureDialog, ConfigureConduitChangesTheNumbersOnlyWhenNotCancelled) {
    ScriptedAnswer cancel;
    CNotify cancelled(nullptr, {}, cancel.runner());
    // Neither number is one the dialog would return, so a write after Cancel would show. Type 5
    // has no button and appears as optSync, yet it must still be 5 afterwards.
    qint32 pref = 7, type = 5;
    cancelled.ConfigureConduit(QStringLiteral("/palm/Dr A"), QStringLiteral("reg"), pref, type);
    EXPECT_EQ(cancel.shownOption, QStringLiteral("optSync"));
    EXPECT_EQ(cancel.shownPath, QStringLiteral("/palm/Dr A"));
    EXPECT_EQ(type, 5);
    EXPECT_EQ(pref, 7);

    ScriptedAnswer ok{"optPCToHH", false};
    CNotify chosen(nullptr, {}, ok.runner());
    chosen.ConfigureConduit(QString(), QString(), pref, type);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(pref, 2);
}

TEST_F(ConfigureDialog, CfgConduitStartsFromThePermanentActionAndAnswersInNew) {
    ScriptedAnswer answer{"optDoNothing", true};
    CNotify notify(nullptr, {}, answer.runner());
    // perm and temp select different buttons, so optHHToPC proves that perm was used. The -5
    // values show that both outputs are written.
    qint32 perm = 2, temp = 3, fresh = -5, pref = -5;
    notify.CfgConduit(0, 0, QString(), QString(), perm, temp, fresh, pref);
    EXPECT_EQ(answer.shownOption, QStringLiteral("optHHToPC"));
    EXPECT_EQ(fresh, 6);
    EXPECT_EQ(pref, 1);
    EXPECT_EQ(perm, 2);
    EXPECT_EQ(temp, 3);
}

TEST_F(ConfigureDialog, AnUnreadableSwitchIsLoggedAndChangesNothing) {
    // This takes over from m_registry until the test ends. "abc" is no number, so reading the
    // switch fails.
    RegistryWithSwitch broken(QStringLiteral("\"NetworkDB\"=\"abc\""));
    palm::SyncContext context(palm::HotSyncUser{1, QStringLiteral("Dr A"), QDir::tempPath()}, 0,
                              QDir::tempPath());
    // An accepted answer would give type 6 and preference 1, so the unchanged 0 and 2 show that it
    // was not taken over.
    ScriptedAnswer answer{"optDoNothing", true};
    CNotify notify(&context, {}, answer.runner());
    qint32 pref = 2, type = 0;
    notify.ConfigureConduit(QString(), QString(), pref, type);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(pref, 2);
    // ASSERT ends the test here if the log is empty, because the next check reads entry 0.
    ASSERT_EQ(context.log().entries().size(), 1);
    EXPECT_TRUE(context.log().entries()[0].text.contains(
        QStringLiteral("Module: CNotify\r\nSub: IPDClientNotify_ConfigureConduit")));
}

TEST(ConduitInfo, NamesTheConduitAndNothingElse) {
    CNotify notify(nullptr);
    EXPECT_EQ(notify.GetConduitInfo(0, 0, 0, QString()), QVariant(QStringLiteral("Brevoro Conduit")));
    EXPECT_EQ(notify.GetConduitInfo(1, 0, 0, QString()), QVariant(qint32(0x10000000)));
    EXPECT_EQ(notify.GetConduitInfo(2, 0, 0, QString()), QVariant(qint32(0)));
    EXPECT_EQ(notify.GetConduitInfo(3, 0, 0, QString()), QVariant(1.0));
    // QVariant compares numbers of different types by value, so an integer 1 would pass the line
    // above. The type needs its own check.
    EXPECT_EQ(notify.GetConduitInfo(3, 0, 0, QString()).typeId(), QMetaType::Double);
    // An unknown code gives an invalid QVariant, even when the other arguments are filled.
    for (qint32 other : {4, -1, 100})
        EXPECT_FALSE(notify.GetConduitInfo(other, 1, 2, QStringLiteral("x")).isValid()) << other;
}

TEST(ConduitEntry, BeginProcessWithoutAHotSyncReportsItFailed) {
    // There is no sync context here. BeginProcess() returns true for a failed run, not for
    // success.
    CNotify notify(nullptr);
    EXPECT_TRUE(notify.BeginProcess());
}

} // namespace
} // namespace brevoro::conduit
