/*
 * Runs configureConduit with a conduit whose dialog gives a prepared answer, then checks what
 * reached the dialog and what was stored in the user's ini file. The stored actions go in through
 * CfgConduit, and the answer comes back through its reference parameters.
 */
#include "platform/palm/ClientNotify.h"
#include "platform/palm/UserManager.h"
#include "platform/palm/hotsync/ConduitSettings.h"
#include "platform/palm/hotsync/HotSyncSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brevoro::palm {
namespace {

// A conduit whose dialog answers as planned, and which remembers what it was asked.
class PlannedConduit : public IPDClientNotify {
public:
    std::optional<std::pair<qint32, qint32>> answer; // (action, preference); none: cancel
    // No test expects -99, so a dialog that was never asked shows up as a failure.
    qint32 askedPerm = -99;
    qint32 askedTemp = -99;

    bool BeginProcess() override { return false; }
    void ConfigureConduit(const QString&, const QString&, qint32&, qint32&) override {}
    QVariant GetConduitInfo(qint32, qint32, qint32, const QString&) override { return {}; }
    void CfgConduit(qint32, qint32, const QString&, const QString&, qint32& perm, qint32& temp, qint32& fresh,
                    qint32& pref) override {
        askedPerm = perm;
        askedTemp = temp;
        // On cancel, fresh and pref stay as the caller set them, which configureConduit must
        // recognise as no choice.
        if (answer) {
            fresh = answer->first;
            pref = answer->second;
        }
    }
};

class ConfigureSession : public ::testing::Test {
protected:
    // m_root is declared before m_user, so the folder exists when the user is added.
    ConfigureSession() : m_user(UserManager(m_root.path()).addUser(QStringLiteral("Dr Config"))) {}
    ConduitSettings settings() const { return ConduitSettings(m_user.conduitsIni()); }
    QTemporaryDir m_root;
    HotSyncUser m_user;
};

TEST_F(ConfigureSession, StartsFromTheStoredActions) {
    settings().applyChoice(3, syncpref::Permanent);
    // The temporary choice has to come second, because storing a permanent one clears it.
    settings().applyChoice(6, syncpref::Temporary);
    PlannedConduit conduit;
    configureConduit(conduit, m_user);
    EXPECT_EQ(conduit.askedPerm, 3);
    EXPECT_EQ(conduit.askedTemp, 6);
}

TEST_F(ConfigureSession, KeepsTheChoiceAsTheConduitMeantIt) {
    struct Case {
        std::optional<std::pair<qint32, qint32>> answer;
        bool cancelled;
        qint32 permanent;
        qint32 forNextSync;
    };
    // A cancelled dialog leaves both actions at 0. A permanent 6 also applies to the next sync,
    // while a temporary 2 leaves the permanent action at 0.
    const Case cases[] = {
        {std::nullopt, true, 0, 0},
        {std::pair{6, syncpref::Permanent}, false, 6, 6},
        {std::pair{2, syncpref::Temporary}, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelled);
        // All cases use one user; without this the permanent 6 of the second case would remain in
        // the third, which expects 0.
        QFile::remove(m_user.conduitsIni());
        PlannedConduit conduit;
        conduit.answer = c.answer;
        const ConfigureOutcome outcome = configureConduit(conduit, m_user);
        EXPECT_EQ(outcome.cancelled, c.cancelled);
        EXPECT_EQ(settings().permanentAction(), c.permanent);
        EXPECT_EQ(settings().actionForNextSync(), c.forNextSync);
    }
}

} // namespace
} // namespace brevoro::palm
