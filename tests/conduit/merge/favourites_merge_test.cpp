/*
 * Checks how the ICD-9 and CPT favourites lists on a Palm handheld are merged with their desktop
 * tables. The merge, as the expected results show, flags or adds a desktop row for each good
 * handheld record, writes the flagged rows back as the new handheld list, then clears the flags.
 * One description of each list, holding its table names, record builder and sync call, lets the
 * same test bodies run for both. Most tests stage records and rows in an environment built on a
 * scratch harness, call the sync and compare records, flags and log; the last ones go through a
 * whole HotSync. Staging must come before the sync, and the handheld database must exist before
 * records are staged in it.
 */
#include "conduit/merge/CptFavourites.h"
#include "conduit/merge/IcdFavourites.h"

#include "ScenarioHarness_support.h"
#include "conduit/data/DE1.h"
#include "conduit/sync/Globals.h"
#include "handheld/EMICD9.h"
#include "handheld/clsCPTFavorites.h"
#include "handheld/clsPalmPrefrences.h"
#include "platform/palm/AppPreferences.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/SyncContext.h"
#include "platform/palm/SystemAdapter.h"

#include <QDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace brevoro::conduit {
namespace {

using test::merge::ScenarioHarness;

// What a test needs to know of one of the two favourites lists.
struct FavouriteList {
    const char* name;
    QString database;
    QString table;
    QString number;
    QString description;
    QString flag;
    QString year;
    QString codeTable;
    QString codeNumber;
    QString codeDescription;
    QString codeYear;
    // Start of the log line written when this list's merge fails. The error number follows it
    // directly, so a test can append the expected number and match both with one startsWith.
    QString failureLine;
    // Builds the handheld bytes from number and description, in that order. It is the counterpart
    // of text, which parses such bytes back, so tests can compare readable strings for either
    // list.
    std::function<QByteArray(const QString&, const QString&)> record;
    std::function<QString(const QByteArray&)> text; // "number|description"
    std::function<void(palm::SystemAdapter&, DE1&, SyncGlobals&, FavouriteOrder)> sync;
};

// The mru argument matters only to the test of MRU carry-over. Other callers take the default of
// 7, as the FavouriteList signature has room for number and description only.
QByteArray icdRecord(const QString& number, const QString& description, qint32 mru = 7) {
    EMICD9 f;
    f.MRU = mru;
    f.EM_ICD9 = number;
    f.EM_ICD9_Desc = description;
    return f.CreateEMICDDBRecord().bytes;
}

QByteArray cptRecord(const QString& number, const QString& description) {
    clsCPTFavorites f;
    f.CPT_Num = number;
    f.CPT_Desc = description;
    return f.CreateCPTFavDBRecord().bytes;
}

// The record lambda is needed because icdRecord takes three parameters and a default argument is
// lost when a function is stored in std::function. cptRecord has just the two, so the CPT list
// below stores it directly.
const FavouriteList Icd{
    "Icd",
    QStringLiteral("EMIcd9_Zvek"),
    QStringLiteral("lkPalmEM_T"),
    QStringLiteral("EM_Number_NV"),
    QStringLiteral("EM_Desc_NV"),
    QStringLiteral("EM_Sync_BT"),
    QStringLiteral("EM_Year_IN"),
    QStringLiteral("lkICD_T"),
    QStringLiteral("ICD_Number_NV"),
    QStringLiteral("ICD_Desc_NV"),
    QStringLiteral("ICD_Year_IN"),
    QStringLiteral("brevoro_conduit - Error synchronizing EMICD9 codes.  Error number: "),
    [](const QString& n, const QString& d) { return icdRecord(n, d); },
    [](const QByteArray& b) {
        const EMICD9 f = EMICD9::ParseEMICD(b).record;
        return f.EM_ICD9 + QLatin1Char('|') + f.EM_ICD9_Desc;
    },
    [](palm::SystemAdapter& s, DE1& de, SyncGlobals& g, FavouriteOrder o) {
        SyncEMICD9Favorites(s, de, g, o);
    },
};

// Here the favourites table and the code table share the column names CPT_Number_NV, CPT_Desc_NV
// and CPT_Year_IN, unlike the ICD list. A query built from the wrong field would therefore still
// run for CPT and show up only in the ICD tests.
const FavouriteList Cpt{
    "Cpt",
    QStringLiteral("FavCPT_Codes_Zvek"),
    QStringLiteral("lkPalmCPT_T"),
    QStringLiteral("CPT_Number_NV"),
    QStringLiteral("CPT_Desc_NV"),
    QStringLiteral("CPT_Sync_BT"),
    QStringLiteral("CPT_Year_IN"),
    QStringLiteral("lkCPT_T"),
    QStringLiteral("CPT_Number_NV"),
    QStringLiteral("CPT_Desc_NV"),
    QStringLiteral("CPT_Year_IN"),
    QStringLiteral("brevoro_conduit - Error synchronizing CPT Favorites codes.  Error number: "),
    cptRecord,
    [](const QByteArray& b) {
        const clsCPTFavorites f = clsCPTFavorites::ParseCPTFav(b).record;
        return f.CPT_Num + QLatin1Char('|') + f.CPT_Desc;
    },
    [](palm::SystemAdapter& s, DE1& de, SyncGlobals& g, FavouriteOrder o) { SyncCPTFavorites(s, de, g, o); },
};

// A HotSync in progress on a staged handheld and a fixture database whose favourites are all unflagged,
// with the conduit's data environment open on it.
class FavouritesEnv {
public:
    // The initialisers depend on each other: the context needs the harness's user and folder, and
    // the scope and system need the context. C++ runs them in the order the members are declared,
    // not in the order written here, so the two must stay in step.
    FavouritesEnv()
        : context(harness.user(), 0, harness.palmRoot()), scope(context), system(context),
          de(QUuid::createUuid().toString()) {
        // Opens the conduit's own connection on the harness's database file, so rows staged
        // through harness.db() are the ones the merge sees, and its changes can be read back the
        // same way.
        de.dbconnBrevoro().open(harness.db().path());
        // A fixture row left flagged would be sent to the handheld along with the staged ones and
        // break the exact list comparisons.
        harness.db().exec(QStringLiteral("UPDATE lkPalmEM_T SET EM_Sync_BT = 0"));
        // A fixed time keeps the result from depending on the day the tests run.
        globals.reset(QDateTime(QDate(2005, 3, 14), QTime(9, 5)));
    }

    void createDatabase(const FavouriteList& list) const {
        palm::RecordAdapter::create(harness.deviceDir(), list.database, QStringLiteral("Zvek"));
    }
    bool hasDatabase(const FavouriteList& list) const {
        return QFileInfo::exists(palm::databaseFilePath(harness.deviceDir(), list.database));
    }
    void stage(const FavouriteList& list, const QString& number, const QString& description,
               qint32 attributes = 0) const {
        harness.addRaw(list.database, list.record(number, description), 0, attributes);
    }
    // "number|description" of every handheld record, in index order.
    QStringList handheld(const FavouriteList& list) const {
        QStringList out;
        for (const palm::PalmRecord& r : harness.records(list.database))
            out << list.text(r.data);
        return out;
    }
    // "id|category|attributes|bytes" of every handheld record.
    QStringList handheldRecords(const FavouriteList& list) const {
        QStringList out;
        for (const palm::PalmRecord& r : harness.records(list.database))
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.uniqueId)
                       .arg(r.category)
                       .arg(r.attributes)
                       .arg(QString::fromLatin1(r.data.toHex()));
        return out;
    }
    // The year is what sets a staged row apart from one the merge adds, since addedFavourites
    // looks for a NULL year. Number and description go into the SQL between single quotes as they
    // are, so they must not contain an apostrophe.
    void addFavourite(const FavouriteList& list, const QString& number, const QString& description, bool flag,
                      int year = 2005) {
        // The first arg call fills %1 to %8 in one pass, and the second puts the year in the
        // lowest marker left, %9. A marker such as %1 inside a staged number or description would
        // be taken for it and receive the year instead.
        harness.db().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES ('%6', '%7', %8, %9)")
                              .arg(list.table, list.number, list.description, list.flag, list.year, number,
                                   description, flag ? QStringLiteral("1") : QStringLiteral("0"))
                              .arg(year));
    }
    // The fixed year 2005 keeps a staged code out of addedCodes, which then reports only what the
    // merge itself put into the code table.
    void addCode(const FavouriteList& list, const QString& number, const QString& description) {
        harness.db().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('%5', '%6', 2005)")
                              .arg(list.codeTable, list.codeNumber, list.codeDescription, list.codeYear,
                                   number, description));
    }
    // Rows the merge added: it writes no year.
    QStringList addedFavourites(const FavouriteList& list) const {
        return harness.rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 IS NULL ORDER BY 1")
                                .arg(list.number, list.description, list.table, list.year));
    }
    QStringList addedCodes(const FavouriteList& list) const {
        return harness.rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 IS NULL ORDER BY 1")
                                .arg(list.codeNumber, list.codeDescription, list.codeTable, list.codeYear));
    }
    // Sorted as text by number, so expected lists must be written in that order. After a good
    // merge this is empty; after a failed one it shows which rows were still waiting to be sent.
    QStringList flagged(const FavouriteList& list) const {
        return harness.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1 ORDER BY 1")
                                .arg(list.number, list.table, list.flag));
    }
    QStringList log() const {
        QStringList out;
        for (const palm::LogEntry& e : context.log().entries())
            out << e.text;
        return out;
    }
    void sync(const FavouriteList& list, FavouriteOrder order = FavouriteOrder::ByDescriptionDescending) {
        list.sync(system, de, globals, order);
    }

    // Declaration order is also lifetime order. Members are destroyed from the last to the first,
    // so the connection, system and scope are gone before the context, and the context before the
    // harness that owns the files.
    ScenarioHarness harness;
    palm::SyncContext context;
    palm::SyncContext::Scope scope;
    palm::SystemAdapter system;
    DE1 de;
    SyncGlobals globals;
};

// Serves for handheld records and also for rows of the code table, where attributes is not used.
struct Staged {
    QString number;
    QString description;
    qint32 attributes = 0;
};

struct DesktopFavourite {
    QString number;
    QString description;
    bool flagged = false;
    int year = 2005;
};

// One merge for either list: the state staged on both sides, then what must be found afterwards.
// The two added lists cover only rows with a NULL year, so rows staged from desktop or codes don't
// belong in them. expectedHandheld is in record order, which makes it a check of sorting too.
struct FavouriteScenario {
    const char* name;
    bool handheldDatabase = true;
    QList<Staged> handheld;
    QList<DesktopFavourite> desktop;
    QList<Staged> codes;
    FavouriteOrder order = FavouriteOrder::ByDescriptionDescending;
    QStringList expectedHandheld;
    QStringList expectedAddedFavourites;
    QStringList expectedAddedCodes;
};

// Some results need working out. In the duplicate case the second X1 finds the row added for the
// first, so one flagged row gives one record. In the two-year case one handheld X1 flags both
// desktop rows, and "Old" precedes "New" because the order is Z to A. Numbers sort as text: X10,
// X2, X9, since '1' comes before '2'. A known code keeps its own row, while the new favourite
// takes the handheld's "Alpha", not "Coded".
const FavouriteScenario Scenarios[] = {
    {"UnknownNumberJoinsBothTables",
     true,
     {{"X1", "Alpha"}},
     {},
     {},
     FavouriteOrder::ByNumberAscending,
     {"X1|Alpha"},
     {"X1|Alpha"},
     {"X1|Alpha"}},
    {"UnknownFavouriteOfAKnownCode",
     true,
     {{"X1", "Alpha"}},
     {},
     {{"X1", "Coded"}},
     FavouriteOrder::ByNumberAscending,
     {"X1|Alpha"},
     {"X1|Alpha"},
     {}},
    {"KnownFavouriteGoesBackWithTheDesktopsDescription",
     true,
     {{"X1", "Handheld text"}},
     {{"X1", "Desktop text", false}},
     {},
     FavouriteOrder::ByNumberAscending,
     {"X1|Desktop text"},
     {},
     {}},
    {"FlaggedOnTheDesktopReachesTheHandheld",
     true,
     {},
     {{"X2", "Two", true}, {"X3", "Three", false}},
     {},
     FavouriteOrder::ByNumberAscending,
     {"X2|Two"},
     {},
     {}},
    {"TwoHandheldRecordsOfOneNumberGiveOne",
     true,
     {{"X1", "Alpha"}, {"X1", "Alpha"}},
     {},
     {},
     FavouriteOrder::ByNumberAscending,
     {"X1|Alpha"},
     {"X1|Alpha"},
     {"X1|Alpha"}},
    {"TwoYearsOfOneNumberGiveTwo",
     true,
     {{"X1", "Hand"}},
     {{"X1", "Old", false, 2004}, {"X1", "New", false}},
     {},
     FavouriteOrder::ByDescriptionDescending,
     {"X1|Old", "X1|New"},
     {},
     {}},
    {"ByNumberInTextOrder",
     true,
     {},
     {{"X9", "a", true}, {"X10", "b", true}, {"X2", "c", true}},
     {},
     FavouriteOrder::ByNumberAscending,
     {"X10|b", "X2|c", "X9|a"},
     {},
     {}},
    {"ByDescriptionZToA",
     true,
     {},
     {{"X9", "a", true}, {"X10", "b", true}, {"X2", "c", true}},
     {},
     FavouriteOrder::ByDescriptionDescending,
     {"X2|c", "X10|b", "X9|a"},
     {},
     {}},
    {"MissingHandheldDatabaseIsCreated",
     false,
     {},
     {{"X2", "Two", true}},
     {},
     FavouriteOrder::ByNumberAscending,
     {"X2|Two"},
     {},
     {}},
    {"FavouriteDeletedOnTheHandheldLeavesIt",
     true,
     {{"X1", "Gone", palm::recattr::Delete | palm::recattr::Dirty}, {"X3", "Kept"}},
     {},
     {},
     FavouriteOrder::ByNumberAscending,
     {"X3|Kept"},
     {"X3|Kept"},
     {"X3|Kept"}},
};

class FavouriteScenarios : public ::testing::TestWithParam<std::tuple<FavouriteList, FavouriteScenario>> {};

// Runs every scenario against both lists. Beyond the expected lists it requires that no flag is
// left, that the records written have category 0 and no attribute bits, and that nothing was
// logged, so a scenario that expects a warning can't be put in the table.
TEST_P(FavouriteScenarios, HandheldAndTablesAfterTheMerge) {
    const auto& [list, s] = GetParam();
    FavouritesEnv env;
    // When this is skipped, the sync has to create the database itself. Such a scenario must leave
    // its handheld list empty, as there is nothing to stage records in.
    if (s.handheldDatabase)
        env.createDatabase(list);
    for (const Staged& f : s.handheld)
        env.stage(list, f.number, f.description, f.attributes);
    for (const DesktopFavourite& f : s.desktop)
        env.addFavourite(list, f.number, f.description, f.flagged, f.year);
    for (const Staged& c : s.codes)
        env.addCode(list, c.number, c.description);

    env.sync(list, s.order);

    EXPECT_EQ(env.handheld(list), s.expectedHandheld);
    EXPECT_EQ(env.addedFavourites(list), s.expectedAddedFavourites);
    EXPECT_EQ(env.addedCodes(list), s.expectedAddedCodes);
    EXPECT_TRUE(env.flagged(list).isEmpty()) << "every favourite written has its flag cleared";
    // Dirty or Delete bits staged on the input must not survive in the list written back.
    for (const palm::PalmRecord& r : env.harness.records(list.database)) {
        EXPECT_EQ(r.category, 0);
        EXPECT_EQ(r.attributes, 0);
    }
    EXPECT_TRUE(env.globals.noSyncError);
    EXPECT_TRUE(env.log().isEmpty()) << env.log().join('\n').toStdString();
}

// Two lists times ten scenarios give twenty tests. The name function turns a pair into a name such
// as Icd_ByNumberInTextOrder; Google Test accepts only letters, digits and underscores here and
// needs the names to be unique, so scenario names must follow the same rule.
INSTANTIATE_TEST_SUITE_P(Favourites, FavouriteScenarios,
                         ::testing::Combine(::testing::Values(Icd, Cpt), ::testing::ValuesIn(Scenarios)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class FavouriteLists : public ::testing::TestWithParam<FavouriteList> {};

TEST_P(FavouriteLists, NothingOnEitherSideLeavesTheHandheldFileAlone) {
    const FavouriteList& list = GetParam();
    FavouritesEnv env;
    env.createDatabase(list);
    // Compares the whole file, not just the records, so even rewriting an empty list, which could
    // alter the header, would fail the test.
    const QByteArray before = env.harness.fileBytes(list.database);
    env.sync(list);
    EXPECT_EQ(env.harness.fileBytes(list.database), before);
    EXPECT_TRUE(env.globals.noSyncError);
}

TEST_P(FavouriteLists, FlaggedRowWithoutDescriptionLeavesHandheldAndFlagsAsTheyWere) {
    const FavouriteList& list = GetParam();
    FavouritesEnv env;
    env.createDatabase(list);
    env.stage(list, "X1", "One");
    env.stage(list, "X2", "Two");
    env.addFavourite(list, "X5", "Five", true);
    // The NULL description is what makes the merge fail. The sound row X5 is flagged beside it to
    // show that one bad row holds back the whole list and no part of it is written.
    env.harness.db().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('X7', NULL, 1)")
                              .arg(list.table, list.number, list.description, list.flag));
    const QStringList before = env.handheldRecords(list);

    env.sync(list, FavouriteOrder::ByNumberAscending);

    EXPECT_EQ(env.handheldRecords(list), before);
    // The test itself flagged only X5 and X7. X1 and X2 are here because the merge flags the
    // handheld's own numbers before it writes, and a failed run leaves those flags set, so the
    // rows still count as waiting at the next sync.
    EXPECT_EQ(env.flagged(list), QStringList({"X1", "X2", "X5", "X7"}));
    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].startsWith(list.failureLine)) << env.log()[0].toStdString();
    EXPECT_EQ(env.context.log().entries()[0].activity, palm::activity::Warning);
    EXPECT_FALSE(env.globals.noSyncError);
}

// The handheld runs out of record ids after one new record: the list must stay as it was, not be left
// with the records written before the failure.
TEST_P(FavouriteLists, FailureWhileReplacingLeavesTheHandheldListAsItWas) {
    const FavouriteList& list = GetParam();
    FavouritesEnv env;
    // Built by hand instead of through createDatabase, because the id seed has to be set before
    // the records are added and the file saved.
    palm::PdbFile file =
        palm::PdbFile::newDatabase(list.database, palm::fourCC(QStringLiteral("Zvek")), palm::fourCC("Data"));
    file.uniqueIdSeed = palm::MaxUniqueId - 3;
    file.addRecord(list.record("X1", "One"), 0, 0);
    file.addRecord(list.record("X2", "Two"), 0, 0);
    file.save(palm::databaseFilePath(env.harness.deviceDir(), list.database));
    // With X3 the merge has three records to write, X1, X2 and X3, so running out of ids after one
    // new record stops it part way through the replacement.
    env.addFavourite(list, "X3", "Three", true);
    const QStringList before = env.handheldRecords(list);

    env.sync(list, FavouriteOrder::ByNumberAscending);

    EXPECT_EQ(env.handheldRecords(list), before);
    EXPECT_EQ(env.flagged(list), QStringList({"X1", "X2", "X3"})) << "nothing was written, nothing cleared";
    ASSERT_EQ(env.log().size(), 1);
    // Checks the error number as well as the prefix, so a failure for some other reason than a
    // full database doesn't pass.
    EXPECT_TRUE(env.log()[0].startsWith(list.failureLine + QString::number(palm::errors::DatabaseFull)))
        << env.log()[0].toStdString();
    EXPECT_FALSE(env.globals.noSyncError);
}

TEST_P(FavouriteLists, DamagedRecordIsReportedAndNotMerged) {
    const FavouriteList& list = GetParam();
    FavouritesEnv env;
    env.createDatabase(list);
    // The length must be given, since the text contains a NUL and would otherwise end after "X8".
    // Eight bytes take in X8, the NUL and Trunc, but not the literal's closing NUL, so the second
    // string has no end mark.
    env.harness.addRaw(list.database, QByteArray("X8\0Trunc", 8), 0, 0);
    env.stage(list, "X3", "Kept");

    env.sync(list, FavouriteOrder::ByNumberAscending);

    // The list is replaced as a whole, so a record that could not be parsed is gone from the
    // handheld afterwards as well as missing from the tables.
    EXPECT_EQ(env.handheld(list), QStringList({"X3|Kept"}));
    EXPECT_EQ(env.addedFavourites(list), QStringList({"X3|Kept"}));
    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].contains("Sub: Parse")) << env.log()[0].toStdString();
    // A damaged record is logged but does not count as a failed sync, unlike the failures in the
    // tests above, which clear noSyncError.
    EXPECT_TRUE(env.globals.noSyncError);
}

// Something else stands where the handheld database would be created: that failure is not the
// merge's to handle and passes to the sync pass.
TEST_P(FavouriteLists, FailureToCreateTheMissingDatabasePassesOut) {
    const FavouriteList& list = GetParam();
    FavouritesEnv env;
    // Makes a directory at the path where the database file belongs, so no file can be created
    // there.
    QDir().mkpath(palm::databaseFilePath(env.harness.deviceDir(), list.database));
    EXPECT_THROW(env.sync(list), BrevoroError);
    // The merge logs the failures it handles itself; one that it lets through leaves no line of
    // its own.
    EXPECT_TRUE(env.log().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Favourites, FavouriteLists, ::testing::Values(Icd, Cpt),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop table supplies no MRU, so the merge gives one value to the whole new list. The
// records are read with 5 and then 9, and all three written ones, X3 from the desktop included,
// come back with 9.
TEST(IcdFavourites, RecordsWrittenCarryTheMruOfTheLastRecordRead) {
    FavouritesEnv env;
    env.createDatabase(Icd);
    env.harness.addRaw(Icd.database, icdRecord("X1", "One", 5), 0, 0);
    env.harness.addRaw(Icd.database, icdRecord("X2", "Two", 9), 0, 0);
    env.addFavourite(Icd, "X3", "Three", true);

    env.sync(Icd, FavouriteOrder::ByNumberAscending);

    QList<qint32> mru;
    for (const palm::PalmRecord& r : env.harness.records(Icd.database))
        mru << EMICD9::ParseEMICD(r.data).record.MRU;
    EXPECT_EQ(mru, QList<qint32>({9, 9, 9}));
}

// Calls the sync without an order, so it must take one from palmPreferences(). Value 1 gives
// number order, X10, X2, X9; value 0 gives descriptions from Z to A, z, b, a. Value 2 is there to
// show that a value other than 1 also gives the description order. The rows are chosen so that the
// two orders differ.
TEST(IcdFavourites, OrderComesFromTheHandheldApplicationsPreference) {
    const struct {
        qint16 emSortField;
        QStringList expected;
    } cases[] = {
        {1, {"X10|b", "X2|z", "X9|a"}},
        {0, {"X2|z", "X10|b", "X9|a"}},
        {2, {"X2|z", "X10|b", "X9|a"}},
    };
    for (const auto& c : cases) {
        FavouritesEnv env;
        env.createDatabase(Icd);
        env.addFavourite(Icd, "X9", "a", true);
        env.addFavourite(Icd, "X10", "b", true);
        env.addFavourite(Icd, "X2", "z", true);
        palmPreferences().EMSortField = c.emSortField;
        SyncEMICD9Favorites(env.system, env.de, env.globals);
        EXPECT_EQ(env.handheld(Icd), c.expected) << "EMSortField " << c.emSortField;
    }
    // The preferences outlive the environment, so the value is put back for later tests. The loop
    // uses EXPECT, which carries on after a mismatch, so this line is still reached when a case
    // fails.
    palmPreferences().EMSortField = 0;
}

// Without lkPalmCPT_T (the desktop program makes it, the conduit never does) the CPT step fails on its
// own: the handheld list and the code table stay, and the ICD-9 merge before it keeps its work.
TEST(CptFavourites, MissingFavouritesTableFailsThatStepOnly) {
    FavouritesEnv env;
    env.harness.db().exec(QStringLiteral("DROP TABLE lkPalmCPT_T"));
    env.createDatabase(Cpt);
    env.createDatabase(Icd);
    for (const QString& n : {QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")})
        env.stage(Cpt, n, "Cpt " + n);
    env.addFavourite(Icd, "X4", "Four", true);
    const QStringList before = env.handheldRecords(Cpt);
    // Only the count is kept, since the fixture may hold codes of its own; the check is that the
    // failed step added none.
    const QString cptCodes = env.harness.rows("SELECT count(*) FROM lkCPT_T").join("");

    // The ICD list goes first, so its work is already done when the CPT step fails. The single log
    // line checked below must then belong to CPT.
    env.sync(Icd);
    env.sync(Cpt);

    EXPECT_EQ(env.handheld(Icd), QStringList({"X4|Four"}));
    EXPECT_EQ(env.handheldRecords(Cpt), before);
    EXPECT_EQ(env.harness.rows("SELECT count(*) FROM lkCPT_T").join(""), cptCodes);
    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].startsWith(Cpt.failureLine)) << env.log()[0].toStdString();
    EXPECT_TRUE(env.log()[0].contains(" Error description: "));
    EXPECT_FALSE(env.globals.noSyncError);
}

// The handheld database is created before the missing table makes the step fail, so an empty
// database stays behind along with the logged failure.
TEST(CptFavourites, MissingFavouritesTableAndDatabaseLeavesAnEmptyDatabase) {
    FavouritesEnv env;
    env.harness.db().exec(QStringLiteral("DROP TABLE lkPalmCPT_T"));
    env.sync(Cpt);
    EXPECT_TRUE(env.hasDatabase(Cpt));
    EXPECT_TRUE(env.handheld(Cpt).isEmpty());
    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].startsWith(Cpt.failureLine));
}

// The reverse of the case above: the flagged ICD row X7 has no description, which makes that merge
// fail first. The CPT merge that follows on the same environment must still write its list and
// clear its flags.
TEST(CptFavourites, RunsInFullAfterTheIcdMergeFailed) {
    FavouritesEnv env;
    env.createDatabase(Icd);
    env.createDatabase(Cpt);
    env.harness.db().exec(
        QStringLiteral("INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Sync_BT) VALUES ('X7', 1)"));
    env.stage(Cpt, "X1", "One");

    env.sync(Icd);
    env.sync(Cpt);

    EXPECT_EQ(env.handheld(Cpt), QStringList({"X1|One"}));
    EXPECT_TRUE(env.flagged(Cpt).isEmpty());
    ASSERT_EQ(env.log().size(), 1);
    EXPECT_TRUE(env.log()[0].startsWith(Icd.failureLine));
}

// ---- through a whole HotSync ---------------------------------------------------------------------

void storeSortField(const ScenarioHarness& h, char emSortField) {
    QByteArray block(31, '\0');
    block[26] = emSortField;
    palm::AppPreferences(h.deviceDir()).store(QStringLiteral("Zvek"), 3, block);
}

// Does the work of FavouritesEnv::handheld for tests that drive a bare harness and let runHotSync
// do the rest.
QStringList handheldList(const ScenarioHarness& h, const FavouriteList& list) {
    QStringList out;
    for (const palm::PalmRecord& r : h.records(list.database))
        out << list.text(r.data);
    return out;
}

// One preference must govern both lists. Each list mixes its sources: X9 and X10 come from flagged
// desktop rows and X2 from the handheld, while C10 is on both sides but unflagged on the desktop,
// so it reaches the new list only because the handheld still has it.
TEST(FavouritesHotSync, BothListsGoBackInTheOrderTheHandheldAsksFor) {
    const struct {
        char emSortField;
        QStringList icd;
        QStringList cpt;
    } cases[] = {
        {1, {"X10|b", "X2|z", "X9|a"}, {"C10|b", "C2|z", "C9|a"}},
        {0, {"X2|z", "X10|b", "X9|a"}, {"C2|z", "C10|b", "C9|a"}},
    };
    for (const auto& c : cases) {
        ScenarioHarness h;
        h.db().exec(
            QStringLiteral("UPDATE lkPalmEM_T SET EM_Sync_BT = 0;"
                           "INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) "
                           "VALUES ('X9', 'a', 1, 2005), ('X10', 'b', 1, 2005);"
                           "INSERT INTO lkPalmCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT, CPT_Year_IN) "
                           "VALUES ('C9', 'a', 1, 2005), ('C10', 'b', 0, 2005);"));
        palm::RecordAdapter::create(h.deviceDir(), Icd.database, QStringLiteral("Zvek"));
        palm::RecordAdapter::create(h.deviceDir(), Cpt.database, QStringLiteral("Zvek"));
        h.addRaw(Icd.database, Icd.record("X2", "z"), 0, palm::recattr::Dirty);
        h.addRaw(Cpt.database, Cpt.record("C2", "z"), 0, palm::recattr::Dirty);
        h.addRaw(Cpt.database, Cpt.record("C10", "b"), 0, 0);
        storeSortField(h, c.emSortField);

        h.runHotSync();

        // The cast prints the field as a number; streamed as a char, 0 would come out as a NUL
        // character.
        EXPECT_EQ(handheldList(h, Icd), c.icd) << "EMSortField " << int(c.emSortField);
        EXPECT_EQ(handheldList(h, Cpt), c.cpt) << "EMSortField " << int(c.emSortField);
        EXPECT_EQ(h.rows("SELECT count(*) FROM lkPalmEM_T WHERE EM_Sync_BT = 1"), QStringList{"0"});
        EXPECT_EQ(h.rows("SELECT count(*) FROM lkPalmCPT_T WHERE CPT_Sync_BT = 1"), QStringList{"0"});
        EXPECT_TRUE(h.summaryLine().startsWith("OK ")) << h.logTexts().join('\n').toStdString();

        // Nothing changed on either side: a second HotSync gives the same lists and flags.
        const QString tables = h.databaseSnapshot();
        h.runHotSync();
        EXPECT_EQ(handheldList(h, Icd), c.icd);
        EXPECT_EQ(handheldList(h, Cpt), c.cpt);
        EXPECT_EQ(h.databaseSnapshot(), tables);
        // X2 is the one row expected: the merge added it without a year, and the condition also
        // catches flagged rows. A second X2, or a flag left set, would add a line to the result.
        EXPECT_EQ(h.rows("SELECT EM_Number_NV FROM lkPalmEM_T WHERE EM_Sync_BT = 1 OR EM_Year_IN IS NULL"),
                  QStringList{"X2"})
            << "the handheld's favourite was added once and is not flagged";
    }
}

// The CPT step fails on its own; the patients, the ICD-9 favourites and the rest of the run go on, and
// the summary does not call the run OK.
TEST(FavouritesHotSync, AMissingCptFavouritesTableIsAddedAndTheCptStepRuns) {
    // The table is dropped before the run and queried after it, so the query can succeed only if
    // the run has put the table back. Its three rows then come from the handheld records C1 to C3,
    // and the staged patient shows that the other steps ran too.
    ScenarioHarness h;
    h.db().exec(QStringLiteral("DROP TABLE lkPalmCPT_T"));
    palm::RecordAdapter::create(h.deviceDir(), Cpt.database, QStringLiteral("Zvek"));
    for (const QString& n : {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")})
        h.addRaw(Cpt.database, Cpt.record(n, "Cpt " + n), 0, 0);
    h.addPatient(ScenarioHarness::patient(-1, QStringLiteral("P-1"), QStringLiteral("Present"), {}));

    h.runHotSync();

    EXPECT_EQ(h.rows("SELECT CPT_Number_NV FROM lkPalmCPT_T ORDER BY CPT_Number_NV"),
              (QStringList{"C1", "C2", "C3"}));
    EXPECT_EQ(handheldList(h, Cpt).size(), 3);
    EXPECT_EQ(h.rows("SELECT Patient_Account_NV FROM Patient_T"), QStringList{"P-1"});
    EXPECT_TRUE(h.summaryLine().startsWith("OK")) << h.logTexts().join('\n').toStdString();
}

} // namespace
} // namespace brevoro::conduit
