/*
 * Checks preference records, which are a name and a value each closed by a zero byte, and the
 * rules built on them. Some tests work on values alone: PC identifiers as text, the takeover rule,
 * and the last sync time as text. The fixture tests store records in a database in a temporary
 * directory and look them up by name through findPreference, which returns the record found and
 * adds parse errors to a list passed in by the caller.
 */
#include "handheld/BrevoroPrefs.h"
#include "handheld/PreferenceRecords.h"

#include "RecordTestSupport.h"
#include "platform/palm/RecordAdapter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace brevoro::conduit {
namespace {

using test::hex;
using test::RecordBytes;

BrevoroPrefs pref(const QString& name, const QString& value) {
    BrevoroPrefs p;
    p.FieldName = name;
    p.FieldValue = value;
    return p;
}

// The space before 4711 belongs to the value and must survive both directions.
TEST(BrevoroPrefs, NameAndValueEachClosedByAZeroByte) {
    const struct {
        BrevoroPrefs record;
        QByteArray bytes;
    } cases[] = {
        {pref("", ""), RecordBytes().bytes({0, 0})},
        {pref("Last Sync PC ID", " 4711"), RecordBytes().text("Last Sync PC ID").text(" 4711")},
        {pref("LastHotSyncDate", "05/14/2005 03:42:07 PM"),
         RecordBytes().text("LastHotSyncDate").text("05/14/2005 03:42:07 PM")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.GetPrefRecordLength(), c.bytes.size());
        const BuiltRecord built = c.record.CreatePrefDBRecord();
        ASSERT_TRUE(built.ok());
        EXPECT_EQ(hex(built.bytes), hex(c.bytes));
        const Parsed<BrevoroPrefs> parsed = BrevoroPrefs::ParsePref(c.bytes);
        ASSERT_TRUE(parsed.complete);
        EXPECT_EQ(parsed.record.FieldName, c.record.FieldName);
        EXPECT_EQ(parsed.record.FieldValue, c.record.FieldValue);
    }
}

TEST(BrevoroPrefs, ValueWithoutItsZeroByteIsAnError) {
    // The literal is split because \005 would be read as one octal escape, losing the zero byte
    // and the first two digits. The length is 15 + 1 + 4 = 20.
    const Parsed<BrevoroPrefs> parsed = BrevoroPrefs::ParsePref(QByteArray("LastHotSyncDate\0"
                                                                           "05/1",
                                                                           20));
    EXPECT_FALSE(parsed.complete);
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(parsed.errors[0].module, "BrevoroPrefs");
    EXPECT_EQ(parsed.errors[0].procedure, "ParsePref");
    EXPECT_EQ(parsed.record.FieldName, "LastHotSyncDate");
    EXPECT_TRUE(parsed.record.FieldValue.isEmpty());
}

TEST(PreferenceRecords, PcIdentifierTextAndComparison) {
    // A number that is not negative gets a space where the minus sign would stand.
    EXPECT_EQ(prefs::pcIdentifierText(4711), " 4711");
    EXPECT_EQ(prefs::pcIdentifierText(0), " 0");
    EXPECT_EQ(prefs::pcIdentifierText(-12), "-12");
    // 2147483648 does not fit an int, so the lowest value is written as a subtraction.
    EXPECT_EQ(prefs::pcIdentifierText(-2147483647 - 1), "-2147483648");

    const struct {
        const char* stored;
        double number;
    } values[] = {
        {" 4711", 4711}, {"4711", 4711}, {"   -12", -12}, {"12abc", 12}, {"abc", 0},
        {"", 0},         {" ", 0},       {"-", 0},        {"7.5", 7.5},  {"+3", 3},
    };
    // Leading spaces are skipped, then a sign and digits are read up to the first character that
    // does not fit: "12abc" gives 12. With no digits the result is 0.
    for (const auto& v : values)
        EXPECT_EQ(prefs::leadingNumber(v.stored), v.number) << v.stored;

    // The stored text is compared as a number, so the leading space makes no difference, and
    // 4711.5 is not cut down to 4711.
    EXPECT_TRUE(prefs::isSamePc(" 4711", 4711));
    EXPECT_TRUE(prefs::isSamePc(prefs::pcIdentifierText(-2147483647 - 1), -2147483647 - 1));
    EXPECT_FALSE(prefs::isSamePc(" 4712", 4711));
    EXPECT_FALSE(prefs::isSamePc("4711.5", 4711));
    EXPECT_TRUE(prefs::isSamePc("junk", 0)) << "text that is no number reads as 0";

    const BrevoroPrefs added = prefs::newPcIdRecord(4711);
    EXPECT_EQ(added.FieldName, "Last Sync PC ID");
    EXPECT_EQ(added.FieldValue, " 4711");
    EXPECT_EQ(added.RecUniqueID, 0);
    EXPECT_EQ(added.RecCategory, 0);
    EXPECT_EQ(added.RecAttributes, 0);
}

TEST(PreferenceRecords, AnotherPcMayTakeOverOnlyAnEmptyHandheldOrANetworkDatabase) {
    // With the flag false, 1 as the first argument is already enough to refuse; with it true, even
    // 5 is allowed.
    EXPECT_TRUE(prefs::mayTakeOverHandheld(0, false));
    EXPECT_TRUE(prefs::mayTakeOverHandheld(0, true));
    EXPECT_TRUE(prefs::mayTakeOverHandheld(5, true));
    EXPECT_FALSE(prefs::mayTakeOverHandheld(1, false));
}

TEST(PreferenceRecords, LastHotSyncTextReadsBackAsTheSameTime) {
    const QDateTime afternoon(QDate(2005, 5, 14), QTime(15, 42, 7));
    EXPECT_EQ(prefs::lastHotSyncText(afternoon), "05/14/2005 03:42:07 PM");
    const QDateTime midnight(QDate(2005, 5, 14), QTime(0, 0));
    // At midnight the time is left out of the text, and text without a time reads back as
    // midnight. One second past midnight is in the loop below because hour 0 has to pass through
    // the 12-hour form.
    EXPECT_EQ(prefs::lastHotSyncText(midnight), "05/14/2005");
    for (const QDateTime& t : {afternoon, midnight, QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1))})
        EXPECT_EQ(prefs::readLastHotSync(prefs::lastHotSyncText(t)), t);

    // Empty text gives a fixed early time, while unreadable text gives no value at all. The fresh
    // record below has an empty value, so it reads as that 1990 time.
    EXPECT_EQ(prefs::readLastHotSync(""), QDateTime(QDate(1990, 1, 1), QTime(11, 11, 11)));
    EXPECT_FALSE(prefs::readLastHotSync("yesterday"));

    const BrevoroPrefs fresh = prefs::newLastHotSyncRecord();
    EXPECT_EQ(fresh.FieldName, "LastHotSyncDate");
    EXPECT_TRUE(fresh.FieldValue.isEmpty());
    EXPECT_EQ(fresh.RecUniqueID, 0);
}

class PreferenceDatabase : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a usable directory.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_adapter = palm::RecordAdapter::create(m_dir.path(), prefs::kDatabaseName, "Zvek");
    }
    // Passes an id of 0 and returns what id holds after the call, for comparison with RecUniqueID.
    qint64 add(const QByteArray& bytes, qint32 category = 0) {
        qint64 id = 0;
        m_adapter->storeRecord(id, category, 0, bytes);
        return id;
    }

    // Declared before the adapter, so it is destroyed after it: the directory is removed once the
    // adapter is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<palm::RecordAdapter> m_adapter;
};

TEST_F(PreferenceDatabase, FindsTheRecordWithTheHighestIndexWithoutRegardToCase) {
    add(pref("LastHotSyncDate", "01/01/2004").CreatePrefDBRecord().bytes);
    add(pref("Sort", "1").CreatePrefDBRecord().bytes);
    // The match sits between other records, so taking simply the first or the last one would fail.
    // Category 3 shows that the record info comes along with the parsed fields.
    const qint64 newest = add(pref("LASTHOTSYNCDATE", "02/02/2005").CreatePrefDBRecord().bytes, 3);
    add(pref("Last Sync PC ID", " 1").CreatePrefDBRecord().bytes);

    QList<RecordError> errors;
    const auto found = prefs::findPreference(*m_adapter, prefs::kLastHotSyncDate, errors);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->FieldValue, "02/02/2005");
    EXPECT_EQ(found->RecUniqueID, newest);
    EXPECT_EQ(found->RecCategory, 3);
    EXPECT_TRUE(errors.isEmpty());

    EXPECT_FALSE(prefs::findPreference(*m_adapter, "No such name", errors));
}

TEST_F(PreferenceDatabase, DamagedRecordsAreReportedAndMatchedByTheNameRead) {
    // The name is complete, so the record still matches, with an empty value. The second record
    // has no complete name and cannot match, yet it adds its own error, which makes two.
    const qint64 damaged = add(QByteArray("Last Sync PC ID\0 47", 19)); // value without its zero byte
    add(QByteArray("\xFF\xFE", 2));                                     // a name without its zero byte

    QList<RecordError> errors;
    const auto found = prefs::findPreference(*m_adapter, prefs::kLastSyncPcId, errors);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->RecUniqueID, damaged) << "rewriting the same record repairs it";
    EXPECT_TRUE(found->FieldValue.isEmpty());
    EXPECT_EQ(errors.size(), 2);
}

} // namespace
} // namespace brevoro::conduit
