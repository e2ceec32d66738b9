/*
 * Checks reading and writing of 16-bit words, 32-bit longs, single bytes and texts at an offset in
 * a byte array. Each put or get whose result is checked returns the offset just past what it
 * handled, so calls chain through that value. Reads deliver through an out parameter. A put that
 * goes past the end or gets a value too large for its width raises an error and leaves the array
 * as it was.
 */
#include "PalmTestSupport.h"

#include "platform/palm/ByteArrayUtility.h"

namespace brevoro::palm {
namespace {

using test::bytes;
using test::errorNumberOf;

const ByteArrayUtility util;

TEST(ByteArrayUtility, WordsAndLongs) {
    struct Case {
        int width;
        bool swap;
        qint64 value;
        QByteArray expected;
    };
    const Case cases[] = {
        {2, true, 0xCAAE, bytes({0xCA, 0xAE})},
        {2, false, 0xCAAE, bytes({0xAE, 0xCA})},
        {2, true, -1, bytes({0xFF, 0xFF})},
        {2, true, 1, bytes({0x00, 0x01})},
        {4, true, 1, bytes({0, 0, 0, 1})},
        {4, true, 0x80000000ll, bytes({0x80, 0, 0, 0})},
        {4, true, -2, bytes({0xFF, 0xFF, 0xFF, 0xFE})},
        {4, false, 0x01020304, bytes({4, 3, 2, 1})},
    };
    for (const Case& c : cases) {
        // Written at offset 1 into an array two bytes wider than the value, so a filler byte on
        // either side shows a write that strays.
        QByteArray array(c.width + 2, '\x55');
        const qint32 next = c.width == 2 ? util.putWord(array, 1, c.swap, qint32(c.value))
                                         : util.putLong(array, 1, c.swap, c.value);
        EXPECT_EQ(next, 1 + c.width);
        EXPECT_EQ(array.mid(1, c.width), c.expected) << c.value;
        EXPECT_EQ(array[0], '\x55');
        EXPECT_EQ(array[c.width + 1], '\x55');
        if (c.width == 2) {
            qint16 word = 0;
            EXPECT_EQ(util.getWord(array, 1, c.swap, word), 3);
            // Values may be given signed or unsigned but come back signed: 0xCAAE is put as 51886
            // and read as 51886 - 65536 = -13650.
            EXPECT_EQ(word, qint16(quint16(c.value)));
        } else {
            qint32 value = 0;
            EXPECT_EQ(util.getLong(array, 1, c.swap, value), 5);
            EXPECT_EQ(value, qint32(quint32(c.value)));
        }
    }
}

TEST(ByteArrayUtility, ADateWordAbove32767ReadsAsANegativeWord) {
    qint16 word = 0;
    util.getWord(bytes({0xCA, 0xAE}), 0, true, word);
    EXPECT_EQ(word, qint16(-13650));
}

TEST(ByteArrayUtility, AccessOutsideTheArrayIsAnErrorAndChangesNothing) {
    QByteArray array(3, 'a');
    qint16 word;
    qint32 value;
    quint8 byte;
    QString text;
    // The word would need bytes 2 and 3, but the last index is 2.
    EXPECT_EQ(errorNumberOf([&] { util.getWord(array, 2, true, word); }), errors::ReadPastEnd);
    EXPECT_EQ(errorNumberOf([&] { util.getWord(array, -1, true, word); }), errors::ReadPastEnd);
    EXPECT_EQ(errorNumberOf([&] { util.getLong(array, 0, true, value); }), errors::ReadPastEnd);
    EXPECT_EQ(errorNumberOf([&] { util.getByte(array, 3, byte); }), errors::ReadPastEnd);
    EXPECT_EQ(errorNumberOf([&] { util.putWord(array, 2, true, 1); }), errors::ReadPastEnd);
    EXPECT_EQ(errorNumberOf([&] { util.putLong(array, 0, true, 1); }), errors::ReadPastEnd);
    // Three characters fill the array and leave no room for the closing zero, so the text needs
    // four bytes.
    EXPECT_EQ(errorNumberOf([&] { util.putText(array, 0, "abc"); }), errors::ReadPastEnd);
    EXPECT_EQ(errorNumberOf([&] { util.getText(array, 4, 10, text); }), errors::ReadPastEnd);
    EXPECT_EQ(array, QByteArray(3, 'a'));
}

TEST(ByteArrayUtility, ValuesThatDoNotFitAreRefused) {
    QByteArray array(4, '\0');
    // Just outside both readings of a word: 65535 is the largest unsigned, -32768 the smallest
    // signed.
    EXPECT_EQ(errorNumberOf([&] { util.putWord(array, 0, true, 65536); }), errors::InvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { util.putWord(array, 0, true, -32769); }), errors::InvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { util.putLong(array, 0, true, 0x100000000ll); }), errors::InvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { util.putByte(array, 0, 256); }), errors::InvalidArgument);
    EXPECT_EQ(array, QByteArray(4, '\0'));
}

TEST(ByteArrayUtility, TextsAreOneByteACharacterClosedByAZeroByte) {
    // The filler is not zero, so the zeros found below were written by putText.
    QByteArray array(12, '\x55');
    qint32 next = util.putText(array, 0, QString::fromUtf16(u"Caf\u00E9"));
    EXPECT_EQ(next, 5);
    // The euro sign becomes 0x80 and the Chinese character a question mark: 5 + 2 + 1 for the zero
    // gives 8.
    next = util.putText(array, next, QString::fromUtf16(u"\u20AC\u4E2D"));
    EXPECT_EQ(next, 8);
    // A null text still takes its closing zero.
    next = util.putText(array, next, QString());
    EXPECT_EQ(next, 9);
    // The length is explicit because the expected bytes contain zeros.
    EXPECT_EQ(array.left(9), QByteArray("Caf\xE9\0\x80?\0\0", 9));
    EXPECT_EQ(ByteArrayUtility::textSize(QString::fromUtf16(u"Caf\u00E9")), 5);

    QString text;
    next = util.getText(array, 0, ByteArrayUtility::DefaultTextLimit, text);
    EXPECT_EQ(text, QString::fromUtf16(u"Caf\u00E9"));
    EXPECT_EQ(next, 5);
    next = util.getText(array, next, ByteArrayUtility::DefaultTextLimit, text);
    EXPECT_EQ(text, QString::fromUtf16(u"\u20AC?"));
    next = util.getText(array, next, ByteArrayUtility::DefaultTextLimit, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(next, 9);
}

TEST(ByteArrayUtility, GetTextStopsAtTheLimitAndRefusesAnUnclosedText) {
    // The length leaves out the literal's own terminating zero, so no text in this array is
    // closed.
    const QByteArray array("abcdef", 6);
    QString text;
    // Stopped by the limit, the offset moves by the characters read alone: 1 + 3 = 4.
    EXPECT_EQ(util.getText(array, 1, 3, text), 4);
    EXPECT_EQ(text, QStringLiteral("bcd"));
    // A limit that ends exactly at the array's end needs no zero byte.
    EXPECT_EQ(util.getText(array, 0, 6, text), 6);
    EXPECT_EQ(text, QStringLiteral("abcdef"));
    // Here the array ends before either a zero or the limit is reached.
    EXPECT_EQ(errorNumberOf([&] { util.getText(array, 0, 32000, text); }), errors::ReadPastEnd);
    EXPECT_EQ(errorNumberOf([&] { util.getText(array, 6, 32000, text); }), errors::ReadPastEnd);
}

} // namespace
} // namespace brevoro::palm
