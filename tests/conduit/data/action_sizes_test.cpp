#include "conduit/data/DE1.h"

#include "common/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace brevoro::conduit {
namespace {

// One text parameter of one action (a command without rows).
struct TextParam {
    QString command;
    int index;
    int size;
};

std::vector<TextParam> actionTextParams() {
    std::vector<TextParam> all;
    for (const ConduitCommand& c : DE1::commands())
        if (c.kind == CommandKind::Action)
            for (int i = 0; i < c.params.size(); ++i)
                if (c.params[i].type == ParamType::Text || c.params[i].type == ParamType::Memo)
                    all.push_back({c.name, i, c.params[i].size});
    return all;
}

class ActionTextSizes : public ::testing::TestWithParam<TextParam> {};

// A text longer than its column takes is refused before the statement runs, naming command and
// parameter, never the value: a HotSync then logs which field of which record stayed behind.
TEST_P(ActionTextSizes, RefuseATextOneCharacterTooLong) {
    const TextParam& p = GetParam();
    ASSERT_GT(p.size, 0) << "a text parameter without a size";
    DE1 de(QStringLiteral("ActionTextSizes"));
    const ConduitCommand& command = *DE1::command(p.command);
    QVariantList values(command.params.size());
    values[p.index] = QString(p.size + 1, u'q');
    try {
        de.execute(p.command, values);
        ADD_FAILURE() << "accepted";
    } catch (const BrevoroError& e) {
        EXPECT_EQ(e.number(), errnum::kDataOverflow);
        EXPECT_TRUE(e.description().contains(p.command)) << e.what();
        EXPECT_TRUE(e.description().contains(command.params[p.index].name)) << e.what();
        EXPECT_FALSE(e.description().contains(QStringLiteral("qqqq"))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Conduit, ActionTextSizes, ::testing::ValuesIn(actionTextParams()),
                         [](const ::testing::TestParamInfo<TextParam>& info) {
                             return info.param.command.toStdString() + "_" +
                                    std::to_string(info.param.index + 1);
                         });

} // namespace
} // namespace brevoro::conduit

namespace brevoro::conduit {
namespace {

TEST(CatalogueTextSizes, EveryTextParameterOfEveryCommandHasASize) {
    for (const ConduitCommand& c : DE1::commands())
        for (const CommandParam& p : c.params)
            if (p.type == ParamType::Text || p.type == ParamType::Memo) {
                EXPECT_GT(p.size, 0) << c.name.toStdString() << " " << p.name.toStdString();
            }
}

} // namespace
} // namespace brevoro::conduit
