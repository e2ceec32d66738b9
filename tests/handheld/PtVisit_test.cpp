/*
 * Checks the visit record in both directions against bytes written out by hand. The two sample
 * functions describe the same visit, once as fields and once as record bytes, so building and
 * parsing are each compared with a fixed layout, and a mistake mirrored in both cannot pass. The
 * remaining tests alter those bytes or start from an empty visit to pin down flags, the charge
 * count, short records and impossible dates. A change to one sample has to be made in the other
 * too.
 */
#include "handheld/PtVisit.h"

#include "RecordTestSupport.h"
#include "platform/palm/PalmError.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

using test::hex;
using test::RecordBytes;

PtVisit sampleVisit() {
    PtVisit v;
    v.VisitID = 88;
    v.PatientID = -3;
    v.IsHistory = true;
    v.HospitalAccountID = "Dr. Assist";
    v.ReferringMD = "Dr. Ref";
    v.Location = "General";
    v.Room = "4B";
    v.Notes = QString::fromUtf8("café");
    v.DOA.SetWithPCDate(QDate(2005, 5, 14));
    v.Medication = "ASA";
    v.VisitType = "Consult";
    v.Complaint = "Chest pain";
    v.isPatientDeleted = false;
    v.VisitNumCharges = 255;
    return v;
}

// Ids are four bytes, high byte first, and each text ends in a zero byte. The DOA word packs years
// since 1904, month and day into 7, 4 and 5 bits: 2005-05-14 gives 101, 5 and 14, which is 0xCAAE.
QByteArray sampleVisitBytes() {
    return RecordBytes()
        .bytes({0x00, 0x00, 0x00, 0x58})
        .bytes({0xFF, 0xFF, 0xFF, 0xFD})
        .bytes({0xFF})
        .text("Dr. Assist")
        .text("Dr. Ref")
        .text("General")
        .text("4B")
        .text("caf\xE9")
        .bytes({0xCA, 0xAE})
        .bytes({0x00, 0x01}) // no discharge date
        .text("ASA")
        .text("Consult")
        .text("Chest pain")
        .bytes({0x00})
        .bytes({0xFF});
}

TEST(PtVisit, BuildsAndParsesEveryFieldInRecordOrder) {
    const PtVisit v = sampleVisit();
    const QByteArray expected = sampleVisitBytes();
    // The length is computed without building, so it is compared separately from the bytes.
    EXPECT_EQ(v.GetVisitRecordLength(), expected.size());
    const BuiltRecord built = v.CreateVisitDBRecord();
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(hex(built.bytes), hex(expected));

    const Parsed<PtVisit> parsed = PtVisit::ParseVisit(expected);
    ASSERT_TRUE(parsed.complete);
    EXPECT_TRUE(parsed.errors.isEmpty());
    const PtVisit& r = parsed.record;
    EXPECT_EQ(r.VisitID, 88);
    EXPECT_EQ(r.PatientID, -3);
    EXPECT_TRUE(r.IsHistory);
    EXPECT_EQ(r.HospitalAccountID, "Dr. Assist");
    EXPECT_EQ(r.ReferringMD, "Dr. Ref");
    EXPECT_EQ(r.Location, "General");
    EXPECT_EQ(r.Room, "4B");
    EXPECT_EQ(r.Notes, QString::fromUtf8("café"));
    EXPECT_EQ(r.DOA.validDate(), QDate(2005, 5, 14));
    EXPECT_FALSE(r.Discharge.IsValidDate());
    EXPECT_EQ(r.Medication, "ASA");
    EXPECT_EQ(r.VisitType, "Consult");
    EXPECT_EQ(r.Complaint, "Chest pain");
    EXPECT_FALSE(r.isPatientDeleted);
    EXPECT_EQ(r.VisitNumCharges, 255);
}

// Two ids and a flag take 9 bytes, five empty texts 5, two dates 4, three more empty texts 3, and
// the last two single-byte fields 2, together 23. An unset date is stored as 0x0001, not as zero.
TEST(PtVisit, EmptyVisitIs23Bytes) {
    const PtVisit v;
    EXPECT_EQ(v.GetVisitRecordLength(), 23);
    const QByteArray expected = RecordBytes()
                                    .bytes({0, 0, 0, 0, 0, 0, 0, 0, 0})
                                    .bytes({0, 0, 0, 0, 0})
                                    .bytes({0x00, 0x01, 0x00, 0x01})
                                    .bytes({0, 0, 0})
                                    .bytes({0, 0});
    EXPECT_EQ(hex(v.CreateVisitDBRecord().bytes), hex(expected));
}

TEST(PtVisit, BooleansAreWritten255AndReadTrueForAnyByteButZero) {
    PtVisit history;
    history.IsHistory = true;
    QByteArray bytes = history.CreateVisitDBRecord().bytes;
    EXPECT_EQ(quint8(bytes[8]), 0xFF) << "byte 9 of the record";

    for (int stored : {0x01, 0x80, 0xFF}) {
        bytes[8] = char(stored);
        // Only the one-byte charge count follows isPatientDeleted, so the flag is second from the
        // end whatever the texts' lengths.
        bytes[bytes.size() - 2] = char(stored);
        const Parsed<PtVisit> parsed = PtVisit::ParseVisit(bytes);
        EXPECT_TRUE(parsed.record.IsHistory) << stored;
        EXPECT_TRUE(parsed.record.isPatientDeleted) << stored;
    }
    bytes[8] = 0;
    EXPECT_FALSE(PtVisit::ParseVisit(bytes).record.IsHistory);
}

TEST(PtVisit, ChargeCountOutside0To255FailsTheBuild) {
    // The count has one unsigned byte. Cut down to that byte, 256 would be stored as 0 and -1 as
    // 255, so the build has to refuse both.
    for (qint32 count : {256, -1}) {
        PtVisit v;
        v.VisitNumCharges = count;
        const BuiltRecord built = v.CreateVisitDBRecord();
        ASSERT_FALSE(built.ok()) << count;
        EXPECT_TRUE(built.bytes.isEmpty());
        EXPECT_EQ(built.error->module, "PtVisit");
        EXPECT_EQ(built.error->procedure, "CreateVisitDBRecord");
        EXPECT_EQ(built.error->number, recorderr::Overflow);
    }
}

TEST(PtVisit, EveryTruncationIsAClearError) {
    const QByteArray full = sampleVisitBytes();
    // The loop stops one byte short of the full record, so it covers the empty input and cuts
    // inside numbers, dates and texts.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        const Parsed<PtVisit> parsed = PtVisit::ParseVisit(full.left(cut));
        ASSERT_FALSE(parsed.complete) << cut;
        ASSERT_FALSE(parsed.errors.isEmpty()) << cut;
        EXPECT_EQ(parsed.errors.last().procedure, "ParseVisit");
        EXPECT_EQ(parsed.errors.last().number, palm::errors::ReadPastEnd) << cut;
    }
}

TEST(PtVisit, BothDatesAreReportedWhenTheyFormNoDate) {
    QByteArray bytes = sampleVisitBytes();
    // Steps over the four characters and their zero byte to the DOA word; Discharge follows two
    // bytes later.
    const qsizetype doaAt = bytes.indexOf("caf\xE9") + 5;
    bytes[doaAt + 1] = char(0xA0); // 0xCAA0: day 0
    bytes[doaAt + 2] = char(0xCA); // 0xCA5E: 30 February
    bytes[doaAt + 3] = char(0x5E);
    const Parsed<PtVisit> parsed = PtVisit::ParseVisit(bytes);
    // An impossible date does not stop the parse: each one adds an error and reads as no date, and
    // the fields behind it still arrive.
    EXPECT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.errors.size(), 2);
    EXPECT_FALSE(parsed.record.DOA.IsValidDate());
    EXPECT_FALSE(parsed.record.Discharge.IsValidDate());
    EXPECT_EQ(parsed.record.VisitNumCharges, 255);
}

} // namespace
} // namespace brevoro::conduit
