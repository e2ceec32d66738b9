/*
 * Checks the patient record in both directions against a sample written out by hand, then its
 * rules one at a time. Parsing returns a new record together with a completeness flag and a list
 * of errors, and the two are separate: a bad date of birth adds an error while the parse runs to
 * the end, whereas data that ends early stops it. Building returns either bytes or an error. The
 * handheld's own record info is not in the bytes and is copied in afterwards with SetRecordInfo.
 */
#include "handheld/PtPatient.h"

#include "RecordTestSupport.h"
#include "platform/palm/PalmError.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

using test::hex;
using test::RecordBytes;

// A patient with every field set, and the same patient written out byte by byte.
PtPatient samplePatient() {
    // The lower-case gender is stored as byte 0 and comes back as "F", so this field does not
    // return exactly as it was set. PCPID 70000 needs more than two bytes, so a two-byte field
    // would not carry it.
    PtPatient p;
    p.PatientID = 1234;
    p.PatientAccount = "A-77";
    p.LastName = QString::fromUtf8("Müller");
    p.FirstName = "Eva";
    p.DOB.SetWithPCDate(QDate(1950, 3, 9));
    p.Gender = "f";
    p.PMSH = "HTN";
    p.Phone = "555-0101";
    p.Allergies = QString::fromUtf8("Penicillin €");
    p.PCPName = "Dr. Hale";
    p.PCPID = 70000;
    p.TAG = 0x03;
    p.VisitUniqueID = 0x00ABCDEF;
    return p;
}

QByteArray samplePatientBytes() {
    // 1950-03-09: (46 << 9) | (3 << 5) | 9 = 0x5C69
    return RecordBytes()
        .bytes({0x00, 0x00, 0x04, 0xD2})
        .text("A-77")
        .text("M\xFCller")
        .text("Eva")
        .bytes({0x5C, 0x69})
        .bytes({0x00})
        .text("HTN")
        .text("555-0101")
        .text("Penicillin \x80")
        .text("Dr. Hale")
        .bytes({0x00, 0x01, 0x11, 0x70})
        .bytes({0x03})
        .bytes({0x00, 0xAB, 0xCD, 0xEF});
}

// 4 for the identifier, 3 empty texts, 2 for the date, 1 for gender, 4 empty texts, 4 for PCPID, 1
// for TAG and 4 for VisitUniqueID make 23.
TEST(PtPatient, EmptyPatientIsThe23ByteVector) {
    PtPatient p;
    p.PatientID = 1;
    p.Gender = "U";
    p.TAG = 2;
    const QByteArray expected = RecordBytes()
                                    .bytes({0x00, 0x00, 0x00, 0x01})
                                    .bytes({0, 0, 0})
                                    .bytes({0x00, 0x01})
                                    .bytes({0x02})
                                    .bytes({0, 0, 0, 0})
                                    .bytes({0x00, 0x00, 0x00, 0x00})
                                    .bytes({0x02})
                                    .bytes({0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(p.GetPatientRecordLength(), 23);
    const BuiltRecord built = p.CreatePatientDBRecord();
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(hex(built.bytes), hex(expected));
}

TEST(PtPatient, BuildsAndParsesEveryFieldInRecordOrder) {
    const PtPatient p = samplePatient();
    const QByteArray expected = samplePatientBytes();
    EXPECT_EQ(p.GetPatientRecordLength(), expected.size());
    const BuiltRecord built = p.CreatePatientDBRecord();
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(hex(built.bytes), hex(expected));

    const Parsed<PtPatient> parsed = PtPatient::ParsePatient(expected);
    ASSERT_TRUE(parsed.complete);
    EXPECT_TRUE(parsed.errors.isEmpty());
    const PtPatient& r = parsed.record;
    EXPECT_EQ(r.PatientID, 1234);
    EXPECT_EQ(r.PatientAccount, "A-77");
    EXPECT_EQ(r.LastName, QString::fromUtf8("Müller"));
    EXPECT_EQ(r.FirstName, "Eva");
    EXPECT_EQ(r.DOB.validDate(), QDate(1950, 3, 9));
    EXPECT_EQ(r.Gender, "F");
    EXPECT_EQ(r.PMSH, "HTN");
    EXPECT_EQ(r.Phone, "555-0101");
    EXPECT_EQ(r.Allergies, QString::fromUtf8("Penicillin €"));
    EXPECT_EQ(r.PCPName, "Dr. Hale");
    EXPECT_EQ(r.PCPID, 70000);
    EXPECT_EQ(r.TAG, 0x03);
    EXPECT_EQ(r.VisitUniqueID, 0xABCDEF);
    EXPECT_EQ(r.RecUniqueID, 0) << "not part of the bytes";
}

TEST(PtPatient, RebuildingAParsedRecordGivesTheSameBytes) {
    // Also guards the physician identifier: a parse that skipped it would rebuild it as 0.
    const QByteArray original = samplePatientBytes();
    const BuiltRecord rebuilt = PtPatient::ParsePatient(original).record.CreatePatientDBRecord();
    ASSERT_TRUE(rebuilt.ok());
    EXPECT_EQ(hex(rebuilt.bytes), hex(original));
}

// The full sample is parsed first and a nearly empty record second, so a value carried over
// between calls would show in the fields that the second leaves at 0 or empty.
TEST(PtPatient, NothingOfOneRecordLeaksIntoTheNext) {
    PtPatient other;
    other.PatientID = 2;
    other.Gender = "M";
    const QByteArray second = other.CreatePatientDBRecord().bytes;

    const Parsed<PtPatient> first = PtPatient::ParsePatient(samplePatientBytes());
    ASSERT_TRUE(first.complete);
    const Parsed<PtPatient> next = PtPatient::ParsePatient(second);
    ASSERT_TRUE(next.complete);
    EXPECT_EQ(next.record.PCPID, 0);
    EXPECT_EQ(next.record.TAG, 0);
    EXPECT_EQ(next.record.VisitUniqueID, 0);
    EXPECT_FALSE(next.record.DOB.IsValidDate());
    EXPECT_TRUE(next.record.LastName.isEmpty());
}

TEST(PtPatient, GenderTextAndByte) {
    const struct {
        const char* written;
        quint8 byte;
        const char* readBack;
    } cases[] = {
        {"F", 0, "F"}, {"f", 0, "F"}, {"0", 0, "F"}, {"M", 1, "M"}, {"m", 1, "M"},
        {"1", 1, "M"}, {"U", 2, ""},  {"", 2, ""},   {"2", 2, ""},  {"Male", 2, ""},
    };
    // With the other fields empty, gender is at offset 9: 4 for the identifier, 3 zero bytes and 2
    // for the date. Text that is not one of the listed forms, "Male" included, is stored as 2 and
    // reads back as empty.
    for (const auto& c : cases) {
        PtPatient p;
        p.Gender = c.written;
        const QByteArray bytes = p.CreatePatientDBRecord().bytes;
        ASSERT_EQ(bytes.size(), 23);
        EXPECT_EQ(quint8(bytes[9]), c.byte) << c.written;
        EXPECT_EQ(PtPatient::ParsePatient(bytes).record.Gender, QString(c.readBack)) << c.written;
    }
    // Bytes above 2 give empty text as well, so a reader cannot tell them from 2.
    for (int byte : {3, 0x7F, 0xFF})
        EXPECT_EQ(PtPatient::genderText(quint8(byte)), QString()) << byte;
}

// Checking sets bit 0x02 and leaves the others: 0xF5 becomes 0xF7. Unchecking keeps just the bits
// of 0x0D, so it also clears the upper four: 0xF7 becomes 0x05.
TEST(PtPatient, CheckedBit) {
    const struct {
        quint8 tag;
        bool checked;
        quint8 expected;
    } cases[] = {
        {0xF7, false, 0x05}, {0xF5, true, 0xF7}, {0x00, true, 0x02}, {0x02, false, 0x00}, {0xFF, false, 0x0D},
    };
    for (const auto& c : cases) {
        PtPatient p;
        p.TAG = c.tag;
        p.SetIsChecked(c.checked);
        EXPECT_EQ(p.TAG, c.expected) << int(c.tag) << " " << c.checked;
        EXPECT_EQ(p.IsPatientChecked(), c.checked);
    }
}

TEST(PtPatient, EveryTruncationIsAClearErrorKeepingWhatWasRead) {
    const QByteArray full = samplePatientBytes();
    // The sample's date of birth is valid and adds no error, so the single error must come from
    // the missing bytes. The parse stops there and does not add one for each later field.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        const Parsed<PtPatient> parsed = PtPatient::ParsePatient(full.left(cut));
        ASSERT_FALSE(parsed.complete) << cut;
        ASSERT_EQ(parsed.errors.size(), 1) << cut;
        EXPECT_EQ(parsed.errors.last().module, "PtPatient");
        EXPECT_EQ(parsed.errors.last().procedure, "ParsePatient");
        EXPECT_EQ(parsed.errors.last().number, palm::errors::ReadPastEnd) << cut;
        // The identifier is the first four bytes, so it can be expected once those are present.
        if (cut >= 4) {
            EXPECT_EQ(parsed.record.PatientID, 1234) << cut;
        }
        // VisitUniqueID is the last field and is set from all four bytes or not at all; even with
        // three of them present it stays 0.
        EXPECT_EQ(parsed.record.VisitUniqueID, 0) << cut;
    }
}

TEST(PtPatient, DateOfBirthThatIsNoDateIsReportedAndTheParseGoesOn) {
    QByteArray bytes = samplePatientBytes();
    // "Eva" and its zero byte take 4 bytes, and the date follows directly.
    const qsizetype dobAt = bytes.indexOf("Eva") + 4;
    bytes[dobAt] = char(0xCB); // (101 << 9) | (13 << 5) | 14: month 13
    bytes[dobAt + 1] = char(0xAE);
    const Parsed<PtPatient> parsed = PtPatient::ParsePatient(bytes);
    // The date's two bytes were there to be read, so the position stays right and the fields after
    // them are still correct.
    EXPECT_TRUE(parsed.complete);
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(parsed.errors[0].module, "PalmOSDateType");
    EXPECT_FALSE(parsed.record.DOB.IsValidDate());
    EXPECT_EQ(parsed.record.VisitUniqueID, 0xABCDEF);
    // Rebuilding writes the no-date word 1 in place of the bad word, so the original two bytes are
    // not kept.
    EXPECT_EQ(parsed.record.CreatePatientDBRecord().bytes.mid(dobAt, 2), QByteArray("\x00\x01", 2));
}

TEST(PtPatient, IdentifiersThatDoNotFitFourBytesFailTheBuild) {
    // These are one above the highest and one below the lowest 32-bit value. Cutting 0x80000000 to
    // four bytes would make it read back as a negative identifier, so the build fails instead.
    for (qint64 id : {qint64(0x80000000LL), qint64(-0x80000001LL)}) {
        PtPatient p;
        p.PatientID = id;
        const BuiltRecord built = p.CreatePatientDBRecord();
        ASSERT_FALSE(built.ok()) << id;
        EXPECT_TRUE(built.bytes.isEmpty());
        EXPECT_EQ(built.error->module, "PtPatient");
        EXPECT_EQ(built.error->procedure, "CreatePatientDBRecord");
    }
    PtPatient negative;
    negative.PatientID = -5; // a patient created on the handheld
    const Parsed<PtPatient> back = PtPatient::ParsePatient(negative.CreatePatientDBRecord().bytes);
    EXPECT_EQ(back.record.PatientID, -5);
}

TEST(PtPatient, RecordLongerThanTheLimitIsNotBuilt) {
    PtPatient p;
    // The other fields take 22 bytes and the text's zero byte one more, so 32745 characters give
    // 32768. One character less gives 32767, which still builds, so the limit lies between the
    // two.
    p.Allergies = QString(32767 - 22, QLatin1Char('x'));
    EXPECT_EQ(p.GetPatientRecordLength(), 32768);
    const BuiltRecord built = p.CreatePatientDBRecord();
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error->number, recorderr::Overflow);

    p.Allergies.chop(1);
    EXPECT_TRUE(p.CreatePatientDBRecord().ok());
}

TEST(PtPatient, RecordInfoComesFromTheAdapterRecord) {
    palm::PalmRecord stored;
    stored.uniqueId = 0x123456;
    stored.category = 1;
    stored.attributes = palm::recattr::Dirty;
    stored.data = samplePatientBytes();
    Parsed<PtPatient> parsed = PtPatient::ParsePatient(stored.data);
    // Has to follow the parse, because parsing leaves RecUniqueID at 0. The changed state is taken
    // from the Dirty attribute.
    parsed.record.SetRecordInfo(stored);
    EXPECT_EQ(parsed.record.RecUniqueID, 0x123456);
    EXPECT_EQ(parsed.record.RecCategory, 1);
    EXPECT_TRUE(parsed.record.isChangedOnHandheld());
}

} // namespace
} // namespace brevoro::conduit
