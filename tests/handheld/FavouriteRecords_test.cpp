/*
 * Builds each of two favourite record types, compares the result with bytes written out by hand,
 * then parses those same bytes back into fields. Both layouts hold texts closed by a zero byte,
 * and EMICD9 puts a four-byte number, high byte first, in front of them. Later tests cover input
 * cut short, a text longer than the reader takes for one field, and records too long to build. The
 * ASSERT lines come first because a fatal failure leaves the test before an empty error list is
 * indexed.
 */
#include "handheld/EMICD9.h"
#include "handheld/clsCPTFavorites.h"

#include "RecordTestSupport.h"
#include "platform/palm/PalmError.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

using test::hex;
using test::RecordBytes;

EMICD9 icd(qint32 mru, const QString& number, const QString& description) {
    EMICD9 f;
    f.MRU = mru;
    f.EM_ICD9 = number;
    f.EM_ICD9_Desc = description;
    return f;
}

clsCPTFavorites cpt(const QString& number, const QString& description) {
    clsCPTFavorites f;
    f.CPT_Num = number;
    f.CPT_Desc = description;
    return f;
}

// MRU is stored in two's complement, so -2 becomes FF FF FF FE. The parser gets the hand-written
// bytes and not the built ones, so a mistake shared by builder and parser still shows.
TEST(EMICD9, RecordVectors) {
    const struct {
        EMICD9 favourite;
        QByteArray bytes;
    } cases[] = {
        {icd(0, "", ""), RecordBytes().bytes({0, 0, 0, 0, 0, 0})},
        {icd(1, "786.50", "Chestpai"), RecordBytes().bytes({0, 0, 0, 1}).text("786.50").text("Chestpai")},
        {icd(-2, "V70", "Exam"), RecordBytes().bytes({0xFF, 0xFF, 0xFF, 0xFE}).text("V70").text("Exam")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.favourite.GetEMRecordLength(), c.bytes.size());
        const BuiltRecord built = c.favourite.CreateEMICDDBRecord();
        ASSERT_TRUE(built.ok());
        EXPECT_EQ(hex(built.bytes), hex(c.bytes));

        const Parsed<EMICD9> parsed = EMICD9::ParseEMICD(c.bytes);
        ASSERT_TRUE(parsed.complete);
        EXPECT_EQ(parsed.record.MRU, c.favourite.MRU);
        EXPECT_EQ(parsed.record.EM_ICD9, c.favourite.EM_ICD9);
        EXPECT_EQ(parsed.record.EM_ICD9_Desc, c.favourite.EM_ICD9_Desc);
    }
    // 4 bytes for MRU, 6 + 1 for the number and 8 + 1 for the description.
    EXPECT_EQ(icd(1, "786.50", "Chestpai").GetEMRecordLength(), 20);
}

TEST(EMICD9, ShortRecordKeepsWhatWasReadAndNamesTheClass) {
    const QByteArray full = RecordBytes().bytes({0, 0, 0, 7}).text("401.9").text("Hypertension");
    // Dropping 3 of the 23 bytes leaves "Hypertensi" with no zero byte. The description then stays
    // empty instead of holding the part that was there, while the fields before it are kept.
    const Parsed<EMICD9> parsed = EMICD9::ParseEMICD(full.left(full.size() - 3));
    EXPECT_FALSE(parsed.complete);
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(parsed.errors[0].module, "EMICD9");
    EXPECT_EQ(parsed.errors[0].procedure, "ParseEMICD");
    EXPECT_EQ(parsed.errors[0].number, palm::errors::ReadPastEnd);
    EXPECT_EQ(parsed.record.MRU, 7);
    EXPECT_EQ(parsed.record.EM_ICD9, "401.9");
    EXPECT_TRUE(parsed.record.EM_ICD9_Desc.isEmpty());

    // A record that lacks just its final zero byte (cut 22) is as incomplete as an empty one (cut
    // 0).
    for (qsizetype cut = 0; cut < full.size(); ++cut)
        EXPECT_FALSE(EMICD9::ParseEMICD(full.left(cut)).complete) << cut;
}

// An en dash is the single byte 0x96 in the record, so the length counts characters and not UTF-8
// bytes.
TEST(clsCPTFavorites, RecordVectors) {
    const struct {
        clsCPTFavorites favourite;
        QByteArray bytes;
    } cases[] = {
        {cpt("", ""), RecordBytes().bytes({0, 0})},
        {cpt("99223", ""), RecordBytes().text("99223").bytes({0})},
        {cpt("99232", QString::fromUtf8("Subsequent – care")),
         RecordBytes().text("99232").text("Subsequent \x96 care")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.favourite.GetCPTFavRecordLength(), c.bytes.size());
        const BuiltRecord built = c.favourite.CreateCPTFavDBRecord();
        ASSERT_TRUE(built.ok());
        EXPECT_EQ(hex(built.bytes), hex(c.bytes));

        const Parsed<clsCPTFavorites> parsed = clsCPTFavorites::ParseCPTFav(c.bytes);
        ASSERT_TRUE(parsed.complete);
        EXPECT_EQ(parsed.record.CPT_Num, c.favourite.CPT_Num);
        EXPECT_EQ(parsed.record.CPT_Desc, c.favourite.CPT_Desc);
    }
    EXPECT_EQ(cpt("99223", "").GetCPTFavRecordLength(), 7);
}

TEST(clsCPTFavorites, ShortRecordIsAClearError) {
    // The length 10 (5 + 1 + 4) must be given, because the data holds a zero byte that would
    // otherwise end it.
    const Parsed<clsCPTFavorites> parsed = clsCPTFavorites::ParseCPTFav(QByteArray("99223\0Init", 10));
    EXPECT_FALSE(parsed.complete);
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(parsed.errors[0].module, "clsCPTFavorites");
    EXPECT_EQ(parsed.errors[0].procedure, "ParseCPTFav");
    EXPECT_EQ(parsed.record.CPT_Num, "99223");
    EXPECT_TRUE(parsed.record.CPT_Desc.isEmpty());
}

TEST(FavouriteRecords, TextIsReadUpTo32000CharactersAndTheRestIsTheNextText) {
    // The first text stops after 32000 characters without having met a zero byte. Reading goes on
    // at the very next byte, so the remaining "n" and the zero form the second text and the record
    // still counts as complete.
    QByteArray bytes(32001, 'n');
    bytes.append('\0');
    const Parsed<clsCPTFavorites> parsed = clsCPTFavorites::ParseCPTFav(bytes);
    ASSERT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.record.CPT_Num.size(), 32000);
    EXPECT_EQ(parsed.record.CPT_Desc, "n");
}

TEST(FavouriteRecords, TooLongForARecordIsNotBuilt) {
    // With its zero byte the description alone takes 32768 bytes. The build then returns an error
    // and no bytes, not a shortened record.
    const QString huge(32767, QLatin1Char('d'));
    const BuiltRecord em = icd(0, "1", huge).CreateEMICDDBRecord();
    ASSERT_FALSE(em.ok());
    EXPECT_EQ(em.error->procedure, "CreateEMICDDBRecord");
    EXPECT_TRUE(em.bytes.isEmpty());
    const BuiltRecord fav = cpt("1", huge).CreateCPTFavDBRecord();
    ASSERT_FALSE(fav.ok());
    EXPECT_EQ(fav.error->procedure, "CreateCPTFavDBRecord");
}

} // namespace
} // namespace brevoro::conduit
