/*
 * Checks the charge record: two four-byte numbers, six texts, a two-byte date and two more texts,
 * in that order. Building and parsing are both held against the same hand-written bytes, and the
 * length function must agree with the size built. The remaining tests cover a charge with nothing
 * set, characters outside the record's character set, and a last text that runs into the end of
 * the data.
 */
#include "handheld/PtCharge.h"

#include "RecordTestSupport.h"
#include "platform/palm/PalmError.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

using test::hex;
using test::RecordBytes;

// 4 + 4 for the identifiers, 6 x 6 for the texts before the date, 2 for the date and 2 x 6 for the
// last two texts. ChargeID -1 is written as four FF bytes.
TEST(PtCharge, EightTextsOfFiveCharactersMakeA58ByteRecord) {
    PtCharge c;
    c.ChargeID = -1;
    c.VisitID = 88;
    c.CPT = "99223";
    c.CPTDesc = "Admit";
    c.Modifier = "25xyz";
    c.ModDesc = "Separ";
    c.ICD9 = "786.5";
    c.IDC9Desc = "Chest";
    c.ProcedureDate.SetWithPCDate(QDate(2005, 5, 14));
    c.Responsibility = "Smith";
    c.Attending = "Jones";
    EXPECT_EQ(c.GetChargeRecordLength(), 58);

    const QByteArray expected = RecordBytes()
                                    .bytes({0xFF, 0xFF, 0xFF, 0xFF})
                                    .bytes({0x00, 0x00, 0x00, 0x58})
                                    .text("99223")
                                    .text("Admit")
                                    .text("25xyz")
                                    .text("Separ")
                                    .text("786.5")
                                    .text("Chest")
                                    .bytes({0xCA, 0xAE})
                                    .text("Smith")
                                    .text("Jones");
    const BuiltRecord built = c.CreateChargeDBRecord();
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(hex(built.bytes), hex(expected));

    const Parsed<PtCharge> parsed = PtCharge::ParseCharge(expected);
    ASSERT_TRUE(parsed.complete);
    const PtCharge& r = parsed.record;
    EXPECT_EQ(r.ChargeID, -1);
    EXPECT_EQ(r.VisitID, 88);
    EXPECT_EQ(r.CPT, "99223");
    EXPECT_EQ(r.CPTDesc, "Admit");
    EXPECT_EQ(r.Modifier, "25xyz");
    EXPECT_EQ(r.ModDesc, "Separ");
    EXPECT_EQ(r.ICD9, "786.5");
    EXPECT_EQ(r.IDC9Desc, "Chest");
    EXPECT_EQ(r.ProcedureDate.validDate(), QDate(2005, 5, 14));
    EXPECT_EQ(r.Responsibility, "Smith");
    EXPECT_EQ(r.Attending, "Jones");
}

// 8 bytes of numbers, 6 zero bytes, the date word and 2 zero bytes. An unset date is written as 1,
// not 0, and reading it back is no error.
TEST(PtCharge, EmptyChargeIs18BytesWithNoDate) {
    const PtCharge c;
    const QByteArray expected = RecordBytes()
                                    .bytes({0, 0, 0, 0, 0, 0, 0, 0})
                                    .bytes({0, 0, 0, 0, 0, 0})
                                    .bytes({0x00, 0x01})
                                    .bytes({0, 0});
    EXPECT_EQ(hex(c.CreateChargeDBRecord().bytes), hex(expected));
    const Parsed<PtCharge> parsed = PtCharge::ParseCharge(expected);
    EXPECT_TRUE(parsed.complete);
    EXPECT_FALSE(parsed.record.ProcedureDate.IsValidDate());
}

TEST(PtCharge, TextsAreWindows1252AndCharactersItLacksBecomeQuestionMarks) {
    PtCharge c;
    // Each of these characters takes one byte in the record, so the length function must count
    // characters; in UTF-8 the same text would be longer.
    c.CPTDesc = QString::fromUtf8("Naïve – €5");
    c.Attending = QString::fromUtf8("Łukasz");
    const BuiltRecord built = c.CreateChargeDBRecord();
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built.bytes.size(), c.GetChargeRecordLength());
    // The literal is split because a hex escape takes in every hex digit that follows, so the 5
    // would become part of it.
    EXPECT_TRUE(built.bytes.contains(QByteArray("Na\xEFve \x96 \x80"
                                                "5")));
    // The replacement also takes one byte, which keeps the length right. It cannot be undone: the
    // parsed name keeps the question mark.
    EXPECT_TRUE(built.bytes.endsWith(QByteArray("?ukasz\0", 7)));
    const Parsed<PtCharge> parsed = PtCharge::ParseCharge(built.bytes);
    EXPECT_EQ(parsed.record.CPTDesc, QString::fromUtf8("Naïve – €5"));
    EXPECT_EQ(parsed.record.Attending, "?ukasz");
}

TEST(PtCharge, TextWithoutItsZeroByteAtTheEndIsAnErrorNotAnOverread) {
    // The 18-byte empty record ends with the zero byte of Attending, so removing one byte opens
    // exactly that text. The earlier fields still parse, which leaves one error.
    QByteArray bytes = PtCharge().CreateChargeDBRecord().bytes;
    bytes.chop(1); // the last text, "Jones", runs to the end without its zero byte
    bytes.append("Jones");
    const Parsed<PtCharge> parsed = PtCharge::ParseCharge(bytes);
    EXPECT_FALSE(parsed.complete);
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(parsed.errors[0].module, "PtCharge");
    EXPECT_EQ(parsed.errors[0].procedure, "ParseCharge");
    EXPECT_EQ(parsed.errors[0].number, palm::errors::ReadPastEnd);
    EXPECT_TRUE(parsed.record.Attending.isEmpty());
}

} // namespace
} // namespace brevoro::conduit
