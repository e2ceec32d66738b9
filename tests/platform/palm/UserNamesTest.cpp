// The HotSync users' names as the splash window and the install tool list them.
#include "PalmTestSupport.h"

#include "platform/palm/UserManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace brevoro::palm {
namespace {

// "Dr 228598" and "Dr 800716" give one user id; "Dr 5" sorts between them.
const QString kFirstOfPair = QStringLiteral("Dr 228598");
const QString kSecondOfPair = QStringLiteral("Dr 800716");

struct UserNamesCase {
    const char* name;
    QStringList folders; // user folders, made in this order
    QStringList listed;  // the names expected, in order

    friend void PrintTo(const UserNamesCase& c, std::ostream* os) { *os << c.name; }
};

class UserNames : public ::testing::TestWithParam<UserNamesCase> {};

TEST_P(UserNames, ListsEveryUserOnceInTheUserManagersOrder) {
    const UserNamesCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const UserManager users(dir.path());
    for (const QString& folder : c.folders)
        users.addUser(folder);
    // What else lies in the Palm folder is no user.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".trash")));
    QFile pcid(dir.path() + QStringLiteral("/pcid"));
    ASSERT_TRUE(pcid.open(QIODevice::WriteOnly));
    pcid.write("12\n");
    pcid.close();

    const QStringList listed = users.userNames();
    EXPECT_EQ(listed, c.listed) << "a user is missing, repeated or out of the folders' name order";
    QStringList byUserManager;
    for (const HotSyncUser& user : users.users())
        byUserManager.append(user.name);
    EXPECT_EQ(listed, byUserManager) << "the names are not in the order of the user manager's users";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UserNames,
    ::testing::Values(UserNamesCase{"NoUser", {}, {}},
                      UserNamesCase{"OneUser", {QStringLiteral("Dr Ada")}, {QStringLiteral("Dr Ada")}},
                      UserNamesCase{
                          "SeveralUsers",
                          {QStringLiteral("Dr Smith"), QStringLiteral("Alice"), QStringLiteral("Dr Ada")},
                          {QStringLiteral("Alice"), QStringLiteral("Dr Ada"), QStringLiteral("Dr Smith")}},
                      UserNamesCase{"TwoUsersWithOneId",
                                    {kSecondOfPair, QStringLiteral("Dr 5"), kFirstOfPair},
                                    {kFirstOfPair, QStringLiteral("Dr 5"), kSecondOfPair}}),
    [](const testing::TestParamInfo<UserNamesCase>& info) { return std::string(info.param.name); });

// Without this the last case above would prove nothing.
TEST(UserNamesFixture, ThePairGivesOneId) {
    EXPECT_EQ(UserManager::userIdForName(kFirstOfPair), UserManager::userIdForName(kSecondOfPair));
}

} // namespace
} // namespace brevoro::palm
