/*
 * Checks the mapping between single bytes and Unicode characters in both directions, first by
 * character and then over whole strings. Encoding replaces what has no byte with a question mark,
 * so only decoding followed by encoding is lossless.
 */
#include "platform/palm/Cp1252.h"

#include <gtest/gtest.h>

namespace brevoro::palm {
namespace {

TEST(Cp1252, HighRangeFollowsTheWindowsTable) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    // Bytes such as 0x81 and 0x8D have no printable character and map to the control code of the
    // same number.
    const Case cases[] = {
        {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122},
        {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252::toUnicode(c.byte), c.ch) << "byte " << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(cp1252::fromUnicode(c.ch)), c.byte) << "byte " << int(c.byte);
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::encode(text), all);
}

TEST(Cp1252, CharactersOutsideTheSetBecomeOneQuestionMarkEach) {
    // U+0080 has no byte: 0x80 is the euro sign. A surrogate pair is one character.
    EXPECT_FALSE(cp1252::canEncode(0x0080));
    EXPECT_FALSE(cp1252::canEncode(0x4E2D));
    // Seven UTF-16 units give six bytes, as the surrogate pair yields one question mark.
    EXPECT_EQ(cp1252::encode(u"a\u0080b\u4E2D\U0001F600c"), QByteArray("a?b??c"));
    // The literal is split because "\x805" would read the 5 as another hex digit.
    EXPECT_EQ(cp1252::encode(u"Caf\u00E9 \u20AC5"), QByteArray("Caf\xE9 \x80"
                                                               "5"));
    EXPECT_EQ(cp1252::decode(QByteArray("Caf\xE9 \x80"
                                        "5")),
              QString::fromUtf16(u"Caf\u00E9 \u20AC5"));
}

} // namespace
} // namespace brevoro::palm
