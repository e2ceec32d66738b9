/*
 * Checks how the handheld's 31-byte preference block is read, and how a sort value is turned into
 * a favourites order. The block has fixed offsets, unlike the visit record, so the tests cut or
 * overwrite one sample block at known positions and look at which fields change. A short block is
 * reported as incomplete but still yields the fields in front of the cut.
 */
#include "handheld/FavouriteOrder.h"
#include "handheld/clsPalmPrefrences.h"

#include "RecordTestSupport.h"
#include "platform/palm/PalmError.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

using test::RecordBytes;

// A 31-byte block with every field set; the password "abc" leaves bytes 16 to 22 as filler.
QByteArray fullBlock() {
    // Sort starts at offset 2, TimeStamp at 4, Key at 8, the password area at 12, the single-byte
    // fields at 23 to 27, NumPatientsChecked at 28 and bKeepPtAfterExport at 30.
    return RecordBytes()
        .bytes({0x01, 0x00})             // UsePopupKeyboard, UsePassword
        .bytes({0x00, 0x02})             // Sort
        .bytes({0x41, 0x20, 0x30, 0x40}) // TimeStamp
        .bytes({0xFF, 0xFF, 0xFF, 0xF0}) // Key
        .bytes({'a', 'b', 'c', 0})       // userPassword
        .bytes({'x', 'x', 'x', 'x', 'x', 'x', 'x'})
        .bytes({0x80})       // UseBarcodeScanner
        .bytes({0xC8})       // PtListCol2
        .bytes({0x00})       // DocumentCharge
        .bytes({0x01})       // EMSortField
        .bytes({0x09})       // Buffer
        .bytes({0x01, 0x02}) // NumPatientsChecked
        .bytes({0x01});      // bKeepPtAfterExport
}

TEST(clsPalmPrefrences, ReadsEveryFieldFromItsOffset) {
    const QByteArray block = fullBlock();
    ASSERT_EQ(block.size(), 31);
    // Nine extra bytes make the input 40 long; the parse must still be complete and take nothing
    // from them.
    const Parsed<clsPalmPrefrences> parsed = clsPalmPrefrences::Parse(block + QByteArray(9, '\x7F'));
    ASSERT_TRUE(parsed.complete) << "bytes behind offset 30 are not read";
    const clsPalmPrefrences& p = parsed.record;
    EXPECT_TRUE(p.UsePopupKeyboard);
    EXPECT_FALSE(p.UsePassword);
    EXPECT_EQ(p.Sort, 2);
    EXPECT_EQ(p.TimeStamp, 0x41203040);
    EXPECT_EQ(p.Key, -16);
    EXPECT_EQ(p.userPassword, "abc");
    EXPECT_TRUE(p.UseBarcodeScanner) << "from byte 23, whatever the password's length";
    EXPECT_EQ(p.PtListCol2, 200);
    EXPECT_FALSE(p.DocumentCharge);
    EXPECT_EQ(p.EMSortField, 1);
    EXPECT_EQ(p.Buffer, 9);
    EXPECT_EQ(p.NumPatientsChecked, 0x0102);
    EXPECT_TRUE(p.bKeepPtAfterExport);
}

TEST(clsPalmPrefrences, PasswordIsReadWithinItsAreaOnly) {
    QByteArray block = fullBlock();
    for (int i = 12; i < 23; ++i)
        block[i] = 'p'; // eleven characters, no zero byte in the area
    block[26] = 1;
    const Parsed<clsPalmPrefrences> parsed = clsPalmPrefrences::Parse(block);
    ASSERT_TRUE(parsed.complete);
    // The area has eleven bytes but at most ten characters are taken, so a missing zero byte
    // cannot pull in the scanner flag behind it.
    EXPECT_EQ(parsed.record.userPassword, "pppppppppp");
    EXPECT_EQ(parsed.record.EMSortField, 1);
}

TEST(clsPalmPrefrences, ShortBlockKeepsTheFieldsReadAndDefaultsTheRest) {
    // EMSortField is at offset 26, so 27 bytes are the fewest that deliver its value 1; with 26 it
    // falls back to 0. Even 30 bytes are incomplete, because offset 30 is missing.
    const struct {
        qsizetype length;
        qint16 emSortField;
    } cases[] = {{27, 1}, {30, 1}, {26, 0}, {12, 0}, {0, 0}};
    for (const auto& c : cases) {
        const Parsed<clsPalmPrefrences> parsed = clsPalmPrefrences::Parse(fullBlock().left(c.length));
        EXPECT_FALSE(parsed.complete) << c.length;
        ASSERT_EQ(parsed.errors.size(), 1) << c.length;
        // The module text is spelled differently from the class name, and the fuzz harness
        // compares with this same spelling.
        EXPECT_EQ(parsed.errors[0].module, "clsPalmPreferences");
        EXPECT_EQ(parsed.errors[0].procedure, "Parse");
        EXPECT_EQ(parsed.errors[0].number, palm::errors::ReadPastEnd);
        EXPECT_EQ(parsed.record.EMSortField, c.emSortField) << c.length;
        EXPECT_FALSE(parsed.errors[0].description.contains("abc")) << "the password stays out of the log";
    }
    // The cut falls right before Buffer at offset 27, so its stored 9 becomes 0 while the earlier
    // Key keeps its value.
    const Parsed<clsPalmPrefrences> upToBuffer = clsPalmPrefrences::Parse(fullBlock().left(27));
    EXPECT_EQ(upToBuffer.record.Buffer, 0);
    EXPECT_EQ(upToBuffer.record.Key, -16);
}

TEST(FavouriteOrder, OneMeansByNumberEveryOtherValueByDescription) {
    EXPECT_EQ(favouriteOrder(1), FavouriteOrder::ByNumberAscending);
    for (qint32 value : {0, 2, 255, -1})
        EXPECT_EQ(favouriteOrder(value), FavouriteOrder::ByDescriptionDescending) << value;
}

} // namespace
} // namespace brevoro::conduit
