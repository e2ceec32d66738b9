#include "CommandEnv_support.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <string>

using brevoro::BrevoroError;
using brevoro::CommandKind;
using brevoro::NamedCommand;
using brevoro::ParamType;
using brevoro::test::CommandEnv;
using brevoro::test::FixtureDb;

namespace {

// One text parameter of one statement (a command without rows).
struct TextParam {
    QString command;
    int index;
    int length;
};

std::vector<TextParam> statementTextParams() {
    std::vector<TextParam> all;
    for (const NamedCommand& c : brevoro::desktopCommands())
        if (c.kind == CommandKind::Text && !c.returnsRows)
            for (int i = 0; i < c.params.size(); ++i)
                if (c.params[i].type == ParamType::Text)
                    all.push_back({c.name, i, c.params[i].length});
    return all;
}

class StatementTextSizes : public ::testing::TestWithParam<TextParam> {};

// A statement that stored a text longer than its column takes would leave a value no editor can show
// whole; it is refused before it runs, naming command and parameter, never the value.
TEST_P(StatementTextSizes, RefuseATextOneCharacterTooLong) {
    const TextParam& p = GetParam();
    ASSERT_GT(p.length, 0) << "a text parameter without a size";
    CommandEnv env(FixtureDb::WithCodes, true, {});
    const QString before = env.db.scalar("SELECT (SELECT count(*) FROM Charge_T) || '|' || "
                                         "(SELECT count(*) FROM lkCPT_T) || '|' || (SELECT count(*) FROM "
                                         "lkPalmCPT_T) || '|' || (SELECT count(*) FROM Preferences_T)");
    const NamedCommand& command = env.de.command(p.command);
    QVariantList values(command.params.size());
    values[p.index] = QString(p.length + 1, u'q');
    try {
        env.de.execute(p.command, values);
        ADD_FAILURE() << "accepted";
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), brevoro::errnum::kDataOverflow);
        EXPECT_TRUE(e.description().contains(p.command)) << e.what();
        const QString name = command.params[p.index].name;
        EXPECT_TRUE(e.description().contains(name == "?" ? QString("parameter %1").arg(p.index + 1) : name))
            << e.what();
        EXPECT_FALSE(e.description().contains("qqqq")) << e.what();
    }
    EXPECT_EQ(env.db.scalar("SELECT (SELECT count(*) FROM Charge_T) || '|' || (SELECT count(*) FROM lkCPT_T) "
                            "|| '|' || (SELECT count(*) FROM lkPalmCPT_T) || '|' || (SELECT count(*) FROM "
                            "Preferences_T)"),
              before);
}

INSTANTIATE_TEST_SUITE_P(Desktop, StatementTextSizes, ::testing::ValuesIn(statementTextParams()),
                         [](const ::testing::TestParamInfo<TextParam>& info) {
                             return info.param.command.toStdString() + "_" +
                                    std::to_string(info.param.index + 1);
                         });

} // namespace

namespace {

// Queries compare their texts with columns: a text no column can hold is refused before the engine
// sees it, so every text parameter of every command declares its size.
TEST(CatalogueTextSizes, EveryTextParameterOfEveryCommandHasASize) {
    for (const NamedCommand& c : brevoro::desktopCommands())
        for (const brevoro::CommandParam& p : c.params)
            if (p.type == ParamType::Text) {
                EXPECT_GT(p.length, 0) << c.name.toStdString() << " " << p.name.toStdString();
            }
}

} // namespace
