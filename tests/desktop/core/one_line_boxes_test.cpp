// What a one-line box makes of a text with line breaks (a paste from a letter, a spreadsheet cell, a web
// page): one blank a break, and the cursor where it was in the text.
#include "desktop/core/OneLineBoxes.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QString text;
    int cursor;
    QString line;
    int cursorAfter;
};

class OneLine : public testing::TestWithParam<Case> {};

TEST_P(OneLine, EachBreakIsOneBlank) {
    const Case& c = GetParam();
    int cursor = c.cursor;
    EXPECT_EQ(brevoro::onOneLine(c.text, cursor), c.line);
    EXPECT_EQ(cursor, c.cursorAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, OneLine,
    testing::Values(Case{"NoBreakStaysAsItIs", QStringLiteral("12B"), 3, QStringLiteral("12B"), 3},
                    Case{"LineFeed", QStringLiteral("12\nB"), 4, QStringLiteral("12 B"), 4},
                    Case{"CarriageReturn", QStringLiteral("12\rB"), 4, QStringLiteral("12 B"), 4},
                    Case{"CrLfBeforeTheCursorIsOneBlank", QStringLiteral("12\r\nB"), 5, QStringLiteral("12 B"), 4},
                    Case{"CrLfAfterTheCursor", QStringLiteral("12\r\nB"), 1, QStringLiteral("12 B"), 1},
                    Case{"CursorBetweenCrAndLf", QStringLiteral("12\r\nB"), 3, QStringLiteral("12 B"), 3},
                    Case{"TwoBreaksInARowAreTwoBlanks", QStringLiteral("a\n\nb"), 4, QStringLiteral("a  b"), 4},
                    Case{"UnicodeSeparators", QStringLiteral("a") + QChar(QChar::LineSeparator) +
                                                  QStringLiteral("b") + QChar(QChar::ParagraphSeparator),
                         4, QStringLiteral("a b "), 4},
                    Case{"TrailingBreak", QStringLiteral("Room 4\r\n"), 8, QStringLiteral("Room 4 "), 7}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
