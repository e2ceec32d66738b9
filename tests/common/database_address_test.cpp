// A database address as messages show it and as the server's client library receives it: no password in
// any form gets through, and no option's value can carry another option.
#include "common/Database.h"
#include "common/DatabaseAddress.h"
#include "common/SqlDialect.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace brevoro {
namespace {

using dialect::parseLocation;

struct AddressCase {
    const char* name;
    const char* address;
    const char* shown; // what a message shows of it
};

class AddressShown : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressShown, DropsEveryPasswordAndKeepsTheRest) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(address::shown(QString::fromUtf8(c.address)).toStdString(), c.shown);
}

const AddressCase kShown[] = {
    {"FilePath", "/home/practice/brevoro.db", "/home/practice/brevoro.db"},
    {"NoPassword", "postgresql://dbserver:5432/brevoro?user=practice",
     "postgresql://dbserver:5432/brevoro?user=practice"},
    {"AfterTheUserName", "postgresql://practice:qzxjvkw@dbserver/brevoro",
     "postgresql://practice@dbserver/brevoro"},
    {"AsAParameter", "postgresql://dbserver/brevoro?user=practice&password=qzxjvkw&sslmode=require",
     "postgresql://dbserver/brevoro?user=practice&sslmode=require"},
    {"InAnotherOptionsValue",
     "postgresql://dbserver/brevoro?application_name=x%3Bpassword%3Dqzxjvkw&user=practice",
     "postgresql://dbserver/brevoro?user=practice"},
    {"AsTheSslKeysPassword", "postgres://dbserver/brevoro?sslpassword=qzxjvkw",
     "postgres://dbserver/brevoro"},
    {"InAMalformedAddress", "postgresql://dbserver:54x32/brevoro?user=practice&password=qzxjvkw",
     "postgresql://dbserver:54x32/brevoro?user=practice"},
    // The last '@' ends the user name: a password may hold one of its own.
    {"HoldingAnAtSign", "postgresql://practice:qz@xjvkw@dbserver/brevoro", "postgresql://practice@dbserver/brevoro"},
    {"HoldingAQuestionMark", "postgresql://practice:qz?xjvkw@dbserver/brevoro",
     "postgresql://practice@dbserver/brevoro"},
    // A '/' in the password cuts the address in its middle: what stands before the '@' is hidden whole.
    {"HoldingASlash", "postgresql://practice:qz/xjvkw@dbserver/brevoro?user=practice",
     "postgresql://***?user=practice"},
    {"InTheNameOfAnAddressWithABadPort", "postgresql://dbserver:54x32/brevoro%20password%3Dqzxjvkw",
     "postgresql://dbserver:54x32/***"},
    {"InTheHost", "postgresql://dbserver%20password%3Dqzxjvkw:54x32/brevoro", "postgresql://***/brevoro"},
    {"InTheUserName", "postgresql://practice%20password%3Dqzxjvkw@dbserver/brevoro",
     "postgresql://***@dbserver/brevoro"},
    {"InTheHostOfAnAddressWithoutName", "postgresql://PASSWORD=qzxjvkw", "postgresql://***"},
};

INSTANTIATE_TEST_SUITE_P(Addresses, AddressShown, testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* address;
    const char* said; // the refusal's first words
};

class AddressRefused : public testing::TestWithParam<RefusalCase> {};

// The refusal never echoes the password, also where it names the address.
TEST_P(AddressRefused, SaysWhyAndNeverShowsThePassword) {
    const RefusalCase& c = GetParam();
    QString why;
    EXPECT_FALSE(parseLocation(QString::fromUtf8(c.address), &why));
    EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.said))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("qzxjvkw"))) << why.toStdString();
}

const RefusalCase kRefused[] = {
    {"PasswordInAnotherValue", "postgresql://dbserver/brevoro?sslmode=disable%20password%3Dqzxjvkw",
     "The database address must not hold a password"},
    {"PasswordAfterASemicolon", "postgresql://dbserver/brevoro?application_name=x%3Bpassword%3Dqzxjvkw",
     "The database address must not hold a password"},
    {"PasswordInTheUserName", "postgresql://dbserver/brevoro?user=practice%20password%3Dqzxjvkw",
     "The database address must not hold a password"},
    {"PasswordInCapitals", "postgresql://dbserver/brevoro?PASSWORD=qzxjvkw",
     "The database address must not hold a password"},
    {"SslKeysPassword", "postgresql://dbserver/brevoro?sslpassword=qzxjvkw",
     "The database address must not hold a password"},
    {"NoOptionWord", "postgresql://dbserver/brevoro?ssl%20mode=require",
     "The database address holds 'ssl mode'"},
    {"SemicolonInAValue", "postgresql://dbserver/brevoro?application_name=a%3Bb",
     "The value of the database address's option"},
    {"MalformedPortHoldingAPassword", "postgresql://dbserver:54x32/brevoro?password=qzxjvkw",
     "The database address has no valid port: postgresql://dbserver:54x32/brevoro"},
    {"PortParameterNoNumber", "postgresql://dbserver/brevoro?port=5432x",
     "The database address has no valid port"},
    {"PasswordInTheNameOfAnAddressWithABadPort", "postgresql://dbserver:54x32/password%3Dqzxjvkw",
     "The database address has no valid port: postgresql://dbserver:54x32/***"},
    {"PasswordInTheHostOfAnAddressWithABadPort", "postgresql://password%3Dqzxjvkw:54x32/brevoro",
     "The database address has no valid port: postgresql://***/brevoro"},
    {"PasswordAfterAnAtSign", "postgresql://practice:qz@xjvkw@dbserver/brevoro",
     "The database address must not hold a password"},
    {"PasswordHoldingASlash", "postgresql://practice:qz/xjvkw@dbserver/brevoro",
     "The database address has no valid port: postgresql://***"},
};

INSTANTIATE_TEST_SUITE_P(Addresses, AddressRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseAddress, AnOptionsValueReachesTheClientLibraryAsOneValue) {
    EXPECT_EQ(
        address::connectOptions({{QStringLiteral("application_name"), QStringLiteral("it's a\\b c=d")}}),
        QStringLiteral("application_name='it\\'s a\\\\b c=d'"));
    EXPECT_EQ(address::quotedIdentifier(QStringLiteral("Brevoro\"Prod-1")),
              QStringLiteral("\"Brevoro\"\"Prod-1\""));
}

// On the server: a value holding a quote, spaces and what reads as another option is the option's value,
// whole; no second option comes of it.
TEST(DatabaseAddress, AValueThatLooksLikeAnotherOptionStaysOneValueOnTheServer) {
    if (!test::onTestServer())
        GTEST_SKIP() << "a server's client library";
    test::FixtureDb db(test::FixtureDb::SchemaOnly, false);
    const QString value = QStringLiteral("it's brevoro connect_timeout=1 sslmode=require");
    DbConnection connection(QStringLiteral("option-value"));
    connection.open(db.path() + QStringLiteral("&application_name=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QSqlQuery shown = connection.exec(QStringLiteral("SELECT current_setting('application_name')"));
    ASSERT_TRUE(shown.next());
    EXPECT_EQ(shown.value(0).toString(), value);
}

} // namespace
} // namespace brevoro
