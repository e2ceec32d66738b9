/*
 * Exercises how one handheld patient record is reconciled with the desktop's Patient_T table, from
 * the smallest rules up to a whole HotSync. The first tests call the pure functions directly: who
 * wins a conflict, which text survives a lossy round trip, which key finds the row, and which
 * values each SQL command receives. The SyncPatient tests then stage one record in a fresh
 * MergeFixture, merge it, and compare the table, the stored record, the shared merge state and the
 * log. The last tests drive complete runs through ScenarioHarness. Desktop rows are created before
 * the handheld record, because the record may have to carry the row's generated id.
 */
#include "MergeFixture_support.h"
#include "ScenarioHarness_support.h"

#include "conduit/merge/HandheldText.h"
#include "conduit/merge/MergeCommandValues.h"
#include "conduit/merge/PatientMerge.h"
#include "conduit/merge/PatientMergeRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace brevoro::test::merge {
namespace {

using conduit::ConflictOutcome;
using conduit::MergeOutcome;
using conduit::PatientLookup;
using conduit::PtPatient;

// The desktop stamps in these tests are chosen around this instant. The rule is strict, so a row
// stamped at exactly 09:00:00 counts as not changed since.
const QDateTime LastSync(QDate(2005, 3, 1), QTime(9, 0, 0));

// ---------------------------------------------------------------------------------------------------
// The conflict rule

struct ConflictCase {
    const char* name;
    bool force;
    bool dirty;
    // A QVariant rather than a QDateTime, so that a case can pass the SQL Null that a stamp column
    // may yield.
    QVariant rowStamp;
    ConflictOutcome expected;
};

// The cases pin an order of precedence. Force gives the desktop the win whatever the dirty bit and
// the stamp say; without force a dirty record wins even over a newer row; only a clean record lets
// the stamp decide, and then only if it is strictly later than the last sync. Whatever is left is
// Unchanged, meaning that neither side is copied to the other.
TEST(ConflictRule, DecidesWhichSideWins) {
    const QVariant newer = QDateTime(QDate(2005, 3, 2), QTime(0, 0));
    const QVariant same = LastSync;
    const QVariant older = QDateTime(QDate(2005, 2, 1), QTime(0, 0));
    // A null variant that still has the QDateTime type, unlike a default-constructed QVariant,
    // which has no type at all.
    const QVariant null = QVariant(QMetaType::fromType<QDateTime>());
    const ConflictCase cases[] = {
        {"changed on both sides: the handheld wins", false, true, newer, ConflictOutcome::HandheldWins},
        {"changed on the handheld only", false, true, older, ConflictOutcome::HandheldWins},
        {"changed on the desktop only", false, false, newer, ConflictOutcome::DesktopWins},
        {"desktop stamp equal to the last HotSync is not later", false, false, same,
         ConflictOutcome::Unchanged},
        {"older desktop row", false, false, older, ConflictOutcome::Unchanged},
        {"Null stamp is never later", false, false, null, ConflictOutcome::Unchanged},
        {"forced: the desktop replaces a changed record", true, true, older, ConflictOutcome::DesktopWins},
        {"forced with a Null stamp", true, false, null, ConflictOutcome::DesktopWins},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch; the streamed name
    // tells which row failed.
    for (const ConflictCase& c : cases)
        EXPECT_EQ(conduit::decideConflict(c.force, c.dirty, LastSync, c.rowStamp), c.expected) << c.name;
}

// A handheld text field against the desktop's: the handheld gives back '?' for what it cannot hold. What
// it was last given decides whether its user changed the field; where nothing is remembered, the desktop's
// value stands for it.
TEST(HandheldTextRule, TheDesktopKeepsWhatTheHandheldGaveBackUnchanged) {
    using conduit::GivenText;
    const QString tran = QStringLiteral("Tr\u1EA7n");
    const QString trinh = QStringLiteral("Tr\u1ECBnh");
    // The last character lies outside the basic plane and takes two QChars, so this string has
    // five code units while its handheld form "Li ?" has four. Matching the two by QChar index
    // would go wrong from that character on.
    const QString li = QStringLiteral("Li \U0002000B");
    // Whole records that the handheld could hold the text as it stood, so a '?' that comes back
    // was typed by the user and is stored as it is: "r/o MI?" replaces "r/o MI" even when the
    // desktop row has changed.
    const GivenText whole{GivenText::Kind::Whole, {}};
    // With nothing remembered, the desktop's present value takes the place of the given text. A
    // clash is then less certain, which is why these cases also depend on desktopChanged.
    const GivenText unknown{};
    // Keeps the full desktop text that was sent, not its '?' form. The merge needs the original
    // characters to put them back where a '?' stands for them.
    const auto shown = [](const QString& text) { return GivenText{GivenText::Kind::Shown, text}; };
    struct Case {
        const char* name;
        QString fromHandheld;
        QVariant onDesktop;
        GivenText given;
        // Whether the desktop row changed since the last sync. It tells apart two otherwise
        // similar cases with nothing remembered: "r/o MI?" against an unchanged "r/o MI" is
        // accepted as typed, whereas "Tr?n" against a renamed row leaves the desktop's name in
        // place.
        bool desktopChanged;
        QVariant stored;
    } const cases[] = {
        {"given back as shown, the desktop renamed since", QStringLiteral("Tr?n"), trinh, shown(tran), true,
         trinh},
        {"given back as shown, renamed since to text it holds", QStringLiteral("Tr?n"),
         QStringLiteral("Tran"), shown(tran), true, QStringLiteral("Tran")},
        {"given back as shown, left alone on both sides", QStringLiteral("Tr?n"), tran, shown(tran), false,
         tran},
        {"given back as shown, emptied on the desktop since", QStringLiteral("Tr?n"), QVariant(), shown(tran),
         true, QVariant()},
        {"retyped on the handheld without the character", QStringLiteral("Tran"), trinh, shown(tran), true,
         QStringLiteral("Tran")},
        {"lengthened on the handheld: the '?' it left is the character again", QStringLiteral("Tr?n Van"),
         tran, shown(tran), false, tran + QStringLiteral(" Van")},
        {"shortened on the handheld", QStringLiteral("Tr?n"), trinh, shown(trinh), false,
         QStringLiteral("Tr\u1ECBn")},
        {"a '?' typed after the given text stays", QStringLiteral("Tr?n ? Van"), tran, shown(tran), false,
         tran + QStringLiteral(" ? Van")},
        {"emptied on the handheld", QString(), tran, shown(tran), false, QString()},
        {"a character outside the basic plane is one '?'", QStringLiteral("Li ?"), li, shown(li), false, li},
        {"a character outside the basic plane, text added after it", QStringLiteral("Li ?!"), li, shown(li),
         false, li + QStringLiteral("!")},
        {"held whole, renamed on the desktop: the handheld's text, as the conflict rule says",
         QStringLiteral("Smith"), QStringLiteral("Smyth"), whole, true, QStringLiteral("Smith")},
        {"held whole, a '?' typed on the handheld", QStringLiteral("r/o MI?"), QStringLiteral("r/o MI"),
         whole, true, QStringLiteral("r/o MI?")},
        {"nothing remembered, given back as the desktop's text shows", QStringLiteral("Tr?n"), tran, unknown,
         true, tran},
        {"nothing remembered, changed to text it holds", QStringLiteral("Tran"), tran, unknown, false,
         QStringLiteral("Tran")},
        {"nothing remembered, a '?' over a desktop value renamed since", QStringLiteral("Tr?n"), trinh,
         unknown, true, trinh},
        {"nothing remembered, a '?' typed while the desktop row stood still", QStringLiteral("r/o MI?"),
         QStringLiteral("r/o MI"), unknown, false, QStringLiteral("r/o MI?")},
        {"nothing remembered, lengthened while the desktop row stood still", QStringLiteral("Tr?n Van"), tran,
         unknown, false, tran + QStringLiteral(" Van")},
        {"nothing remembered, a Null desktop value", QStringLiteral("Tr?n"), QVariant(), unknown, true,
         QStringLiteral("Tr?n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conduit::mergedText(c.fromHandheld, c.onDesktop, c.given, c.desktopChanged), c.stored)
            << c.name;

    // Across a record's values: texts only, only columns the desktop row holds, each by what it was given.
    QHash<QString, QVariant> values{{QStringLiteral("Last_Name_NV"), QStringLiteral("Tr?n")},
                                    {QStringLiteral("First_Name_NV"), QStringLiteral("Anna")},
                                    {QStringLiteral("Phone_NV"), QStringLiteral("555-0199")},
                                    {QStringLiteral("Charging_Physician_Name_NV"), QStringLiteral("Dr ?")},
                                    {QStringLiteral("Patient_ID"), qint64(7)}};
    // Edits the map in place, and the row counts as changed on the desktop (the final true). Only
    // Last_Name_NV should move: "Tr?n" is what the remembered name looks like on the handheld, so
    // the desktop's newer name replaces it. "Anna" and the phone number hold no '?' and stand
    // against differing desktop values.
    conduit::keepDesktopTextTheHandheldGaveBack(
        values,
        {{QStringLiteral("Last_Name_NV"), trinh},
         {QStringLiteral("First_Name_NV"), QStringLiteral("Ann")},
         {QStringLiteral("Phone_NV"), QStringLiteral("555-0100")},
         {QStringLiteral("Patient_ID"), qint64(9)}},
        conduit::GivenTexts::remembered({{QStringLiteral("Last_Name_NV"), tran}}), true);
    EXPECT_EQ(values.value(QStringLiteral("Last_Name_NV")), trinh);
    EXPECT_EQ(values.value(QStringLiteral("First_Name_NV")), QStringLiteral("Anna"));
    EXPECT_EQ(values.value(QStringLiteral("Phone_NV")), QStringLiteral("555-0199"));
    // The desktop map has no such column, so there is nothing to restore from and the '?' stays.
    EXPECT_EQ(values.value(QStringLiteral("Charging_Physician_Name_NV")), QStringLiteral("Dr ?"));
    // The desktop map says 9, but the value is a number and not a text, so the record's own key
    // must survive.
    EXPECT_EQ(values.value(QStringLiteral("Patient_ID")), qint64(7));
}

// The id is tried first only when it is positive: 1 is looked up, 0 and -3 are not. If that finds
// nothing, the account is the fallback, and names are used only for a record with no account. With
// id 0 and account "A1" both steps are ByAccount, so an unknown account never leads to a match by
// name.
TEST(PatientLookupKey, AccountIsTheOnlyKeyWhileTheRecordHasOne) {
    struct Case {
        qint64 id;
        QString account;
        PatientLookup first;
        PatientLookup fallback;
    } const cases[] = {
        {12, QStringLiteral("A1"), PatientLookup::ById, PatientLookup::ByAccount},
        {1, QString(), PatientLookup::ById, PatientLookup::ByNames},
        {0, QStringLiteral("A1"), PatientLookup::ByAccount, PatientLookup::ByAccount},
        {-3, QString(), PatientLookup::ByNames, PatientLookup::ByNames},
    };
    for (const Case& c : cases) {
        // The names are the same in each case, so only the id and the account can steer the
        // choice.
        const PtPatient p =
            ScenarioHarness::patient(c.id, c.account, QStringLiteral("Doe"), QStringLiteral("Jane"));
        EXPECT_EQ(conduit::firstPatientLookup(p), c.first) << c.id;
        EXPECT_EQ(conduit::patientFallbackLookup(p), c.fallback) << c.id;
    }
}

// patientColumnValues yields values by column, and commandValues picks and orders those that a
// named command takes. The order matters because the values are compared as a positional list: a
// swap of two columns would put data in the wrong place without any error from the types.
TEST(PatientColumnValues, FillTheCommandsInTheirOwnOrder) {
    PtPatient p =
        ScenarioHarness::patient(7, QStringLiteral("A7"), QStringLiteral("Doe"), QStringLiteral("Jane"));
    // 99 appears nowhere in the list expected for UpdatePatient, so the comparison would fail if
    // the command picked this field up.
    p.PCPID = 99;
    p.Phone = QStringLiteral("555");
    const QDateTime sync(QDate(2005, 3, 20), QTime(10, 0));
    // Captures p by reference, so the birth date set further down is seen by later calls without
    // building the lambda again.
    auto values = [&](const QString& command) {
        return conduit::commandValues(command, conduit::patientColumnValues(p, sync, QStringLiteral("Dr X")));
    };
    EXPECT_EQ(conduit::patientUpdateCommand(p), QStringLiteral("UpdatePatient"));
    // The row's key comes last, after the sync time; the same holds for the variant with a birth
    // date below.
    EXPECT_EQ(values(QStringLiteral("UpdatePatient")),
              (QVariantList{QStringLiteral("A7"), QStringLiteral("Doe"), QStringLiteral("Jane"),
                            QStringLiteral("F"), QStringLiteral("555"), QString(), QString(), qint64(0), sync,
                            qint64(7)}));
    EXPECT_EQ(values(QStringLiteral("InsertPatient")).last(), QVariant(QStringLiteral("Dr X")));
    // A command that needs a column the record cannot supply must throw. Binding a blank instead
    // would write a wrong birth date or shift the values after it.
    EXPECT_THROW(values(QStringLiteral("InsertPatientWithDOB")), BrevoroError) << "no birth date to give";

    // Having a valid birth date is what switches the choice of command. From here on the record
    // asks for the WithDOB insert, and the WDOB update has a value to bind.
    p.DOB.SetWithPCDate(QDate(1960, 5, 4));
    EXPECT_EQ(conduit::patientInsertCommand(p), QStringLiteral("InsertPatientWithDOB"));
    const QVariantList update = values(QStringLiteral("UpdatePatientWDOB"));
    // Index 3 follows account, last name and first name at 0 to 2. In the plain UpdatePatient list
    // that place holds "F", so the two commands cannot share one positional list.
    EXPECT_EQ(update.at(3).toDate(), QDate(1960, 5, 4)) << "the birth date follows the first name";
    EXPECT_EQ(update.last(), QVariant(qint64(7)));
}

// The full text is spelled out only here. The other tests build their expected line with
// patientWithdrawalLine itself, so they would not notice a change of wording.
TEST(PatientWithdrawalLine, ReadsAsTheHotSyncLogShowsIt) {
    EXPECT_EQ(
        conduit::patientWithdrawalLine(QStringLiteral("Jane"), QStringLiteral("Doe")),
        QStringLiteral("brevoro_conduit Patient Jane Doe and associated visits could not be added to the "
                       "PalmOS device because they already exists. The patient on the PalmOS device must "
                       "be deleted first."));
}

// ---------------------------------------------------------------------------------------------------
// SyncPatient, one record at a time

qint64 addDesktopPatient(MergeFixture& f, const QString& account, const QString& last, const QString& first,
                         const QString& stamp = QStringLiteral("2005-02-01 00:00:00"),
                         bool addToPalm = false) {
    // Returns the new row's Patient_ID. The default stamp is a month before the last sync, so a
    // row counts as unchanged on the desktop unless the case passes a later one.
    return insertPatient(f.db, account, last, first, stamp, addToPalm);
}

// The two callbacks run in order: desktop fills the case's own database and returns an id, which
// handheld then puts into its record. They are functions because the database does not exist until
// the loop builds its fixture, and the ids are generated there.
struct PatientCase {
    const char* name;
    std::function<qint64(MergeFixture&)> desktop; // returns the id the handheld record carries (or 0)
    std::function<PtPatient(qint64 desktopId)> handheld;
    qint32 attributes;
    // After the merge:
    QStringList patientRows; // Patient_ID-free: account|last|first|Physician_ID|stamp|type|charging physician
    QString recordNames;     // first last of the handheld record
    // False only skips the check; it does not claim that the ids differ. It is false where the
    // table ends up with two rows.
    bool recordIdIsDesktopRow; // the record carries the id of the one Patient_T row
    // How many handheld-to-desktop id pairs the merge leaves behind: 1 when the record's id had to
    // be replaced by the row's, 0 when it already named the right row.
    int pairs;
    MergeOutcome outcome;
};

// IFNULL turns a Null into the visible word NULL, so that it cannot be mistaken for an empty text
// or a 0. Sorting by Patient_ID gives the expected rows a fixed order.
const QString PatientRowsSql = QStringLiteral(
    "SELECT Patient_Account_NV, Last_Name_NV, First_Name_NV, Physician_ID, Last_Update_Date_DT, "
    "IFNULL(Patient_Type_ID, 'NULL'), IFNULL(Charging_Physician_Name_NV, 'NULL') FROM Patient_T ORDER BY "
    "Patient_ID");

// Patient_T starts empty for each case, and the expected rows list its whole content afterwards,
// so an unwanted extra insert fails as surely as a wrong value. Two columns show which path was
// taken: a row written by the merge is stamped 2005-03-20, and only an inserted one gets "Dr
// Merge" as charging physician.
TEST(SyncPatient, ScenarioTable) {
    const PatientCase cases[] = {
        {"a patient made on the handheld is inserted and takes the new row's key",
         [](MergeFixture&) { return qint64(0); },
         [](qint64) {
             // Id 0 means no desktop row is known yet. The account is not found either, so the
             // record is inserted and the pair maps 0 to the new key.
             return ScenarioHarness::patient(0, QStringLiteral("A100"), QStringLiteral("New"),
                                             QStringLiteral("Nina"));
         },
         palm::recattr::Dirty,
         {QStringLiteral("A100|New|Nina|0|2005-03-20 00:00:00|0|Dr Merge")},
         QStringLiteral("Nina New"),
         true,
         1,
         MergeOutcome::Merged},
        {"adoption by account: the desktop's data replaces what was typed, nothing is inserted",
         [](MergeFixture& f) {
             // By the plain conflict rule a dirty record would beat this old row. An adopted
             // record is forced instead, so "Typo" and "K" give way to "Known" and "Karl", and the
             // row keeps its stamp of 2005-01-01.
             addDesktopPatient(f, QStringLiteral("A200"), QStringLiteral("Known"), QStringLiteral("Karl"),
                               QStringLiteral("2005-01-01 00:00:00"));
             return qint64(0);
         },
         [](qint64) {
             return ScenarioHarness::patient(-1, QStringLiteral("A200"), QStringLiteral("Typo"),
                                             QStringLiteral("K"));
         },
         palm::recattr::Dirty,
         {QStringLiteral("A200|Known|Karl|0|2005-01-01 00:00:00|0|NULL")},
         QStringLiteral("Karl Known"),
         true,
         1,
         MergeOutcome::Merged},
        {"adoption by names for a record without account",
         [](MergeFixture& f) {
             addDesktopPatient(f, QStringLiteral("A300"), QStringLiteral("Name"), QStringLiteral("Nora"));
             return qint64(0);
         },
         [](qint64) {
             // The letter case differs from the row's on purpose: the match by names must ignore
             // it. The record then takes the row's spelling, "Nora Name".
             return ScenarioHarness::patient(0, QString(), QStringLiteral("NAME"), QStringLiteral("nora"));
         },
         palm::recattr::Dirty,
         {QStringLiteral("A300|Name|Nora|0|2005-02-01 00:00:00|0|NULL")},
         QStringLiteral("Nora Name"),
         true,
         1,
         MergeOutcome::Merged},
        {"a record with an unknown account is inserted even when the names match",
         [](MergeFixture& f) {
             addDesktopPatient(f, QStringLiteral("A400"), QStringLiteral("Same"), QStringLiteral("Sam"));
             return qint64(0);
         },
         [](qint64) {
             // B400 is unknown, and a record with an account is never matched by names, so two
             // patients called Sam Same remain apart. The new row sorts second.
             return ScenarioHarness::patient(0, QStringLiteral("B400"), QStringLiteral("Same"),
                                             QStringLiteral("Sam"));
         },
         palm::recattr::Dirty,
         {QStringLiteral("A400|Same|Sam|0|2005-02-01 00:00:00|0|NULL"),
          QStringLiteral("B400|Same|Sam|0|2005-03-20 00:00:00|0|Dr Merge")},
         QStringLiteral("Sam Same"),
         false,
         1,
         MergeOutcome::Merged},
        {"changed on both sides: the handheld wins and the row takes the day of the sync",
         [](MergeFixture& f) {
             // The stamp is nine days after the last sync, so both sides have changed. The dirty
             // record wins, its names go into the row, and the row's stamp moves from 2005-03-10
             // to 2005-03-20.
             return addDesktopPatient(f, QStringLiteral("A500"), QStringLiteral("Desk"),
                                      QStringLiteral("Dora"), QStringLiteral("2005-03-10 00:00:00"));
         },
         [](qint64 id) {
             return ScenarioHarness::patient(id, QStringLiteral("A500"), QStringLiteral("Hand"),
                                             QStringLiteral("Hana"));
         },
         palm::recattr::Dirty,
         {QStringLiteral("A500|Hand|Hana|0|2005-03-20 00:00:00|0|NULL")},
         QStringLiteral("Hana Hand"),
         true,
         0,
         MergeOutcome::Merged},
        {"changed on the desktop only: the handheld record is rebuilt from the row",
         [](MergeFixture& f) {
             // The same late stamp, but the record is staged without the dirty bit, so the data
             // flows the other way: the row stays as it is and "Old" becomes "Desk" on the
             // handheld.
             return addDesktopPatient(f, QStringLiteral("A600"), QStringLiteral("Desk"),
                                      QStringLiteral("Dan"), QStringLiteral("2005-03-10 00:00:00"));
         },
         [](qint64 id) {
             return ScenarioHarness::patient(id, QStringLiteral("A600"), QStringLiteral("Old"),
                                             QStringLiteral("Dan"));
         },
         0,
         {QStringLiteral("A600|Desk|Dan|0|2005-03-10 00:00:00|0|NULL")},
         QStringLiteral("Dan Desk"),
         true,
         0,
         MergeOutcome::Merged},
        {"a desktop row stamped at the last HotSync is not sent",
         [](MergeFixture& f) {
             // Equal to the last sync to the second. The last names differ on the two sides,
             // "Desk" and "Hand", and both survive, which proves that nothing was copied either
             // way.
             return addDesktopPatient(f, QStringLiteral("A700"), QStringLiteral("Desk"),
                                      QStringLiteral("Dee"), QStringLiteral("2005-03-01 09:00:00"));
         },
         [](qint64 id) {
             return ScenarioHarness::patient(id, QStringLiteral("A700"), QStringLiteral("Hand"),
                                             QStringLiteral("Dee"));
         },
         0,
         {QStringLiteral("A700|Desk|Dee|0|2005-03-01 09:00:00|0|NULL")},
         QStringLiteral("Dee Hand"),
         true,
         0,
         MergeOutcome::Merged},
        {"an identifier the database no longer holds is matched by account, without force",
         [](MergeFixture& f) {
             addDesktopPatient(f, QStringLiteral("A800"), QStringLiteral("Desk"), QStringLiteral("Eve"),
                               QStringLiteral("2005-01-01 00:00:00"));
             // A positive id that no row has, unlike the 0 and -1 used for new records. The lookup
             // by id fails and the account finds the row, but the ordinary conflict rule applies,
             // so the dirty record wins here where an adopted one would lose. The pair records
             // 9999 against the real key.
             return qint64(9999);
         },
         [](qint64 id) {
             return ScenarioHarness::patient(id, QStringLiteral("A800"), QStringLiteral("Hand"),
                                             QStringLiteral("Eve"));
         },
         palm::recattr::Dirty,
         {QStringLiteral("A800|Hand|Eve|0|2005-03-20 00:00:00|0|NULL")},
         QStringLiteral("Eve Hand"),
         true,
         1,
         MergeOutcome::Merged},
    };
    for (const PatientCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case: the id pairs, the counters and the log are checked as
        // totals, so anything left from an earlier case would spoil them.
        MergeFixture f;
        const qint64 carried = c.desktop(f);
        const PtPatient handheld = c.handheld(carried);
        palm::PalmRecord record = f.stagePatient(handheld, c.attributes);
        conduit::MergeContext ctx = f.context();

        EXPECT_EQ(conduit::SyncPatient(ctx, record), c.outcome);

        EXPECT_EQ(f.rows(PatientRowsSql), c.patientRows);
        const PtPatient stored = f.patientRecord(record.uniqueId);
        EXPECT_EQ(stored.FirstName + QLatin1Char(' ') + stored.LastName, c.recordNames);
        EXPECT_EQ(record.data, f.patients->readRecordById(record.uniqueId).data)
            << "the caller holds the bytes stored";
        // The merge also leaves the patient in the shared state, and its id must be the final
        // desktop key, not the one the record arrived with.
        EXPECT_EQ(f.state.Patient.PatientID, stored.PatientID);
        if (c.recordIdIsDesktopRow) {
            // With a single row, MAX is simply that row's id. Both sides are compared as text
            // because scalar is compared with strings throughout.
            EXPECT_EQ(QString::number(stored.PatientID),
                      f.scalar(QStringLiteral("SELECT MAX(Patient_ID) FROM Patient_T")));
        }
        // ASSERT, because the element at index 0 is read next and must exist.
        ASSERT_EQ(int(f.state.PatientIDPairs.size()), c.pairs);
        if (c.pairs == 1) {
            // The pair keeps the id as it was before the merge, such as -1 or 9999, which the
            // stored record no longer carries. It is therefore compared with the untouched copy.
            EXPECT_EQ(f.state.PatientIDPairs[0].HandheldID, handheld.PatientID);
            EXPECT_EQ(f.state.PatientIDPairs[0].DesktopID, stored.PatientID);
        }
        // The count goes up even when nothing had to be copied, as in the case stamped at the last
        // HotSync.
        EXPECT_EQ(f.globals.numPatientsSynced, 1);
        EXPECT_TRUE(f.globals.noSyncError);
        EXPECT_FALSE(f.state.mergeStepFailed) << f.logTexts().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(SyncPatient, OfTwoDesktopPatientsWithTheAccountTheFirstIsAdoptedAndTheOtherLeftAlone) {
    MergeFixture f;
    const qint64 first =
        addDesktopPatient(f, QStringLiteral("DUP"), QStringLiteral("One"), QStringLiteral("Ann"));
    const qint64 second =
        addDesktopPatient(f, QStringLiteral("DUP"), QStringLiteral("Two"), QStringLiteral("Bea"));
    palm::PalmRecord record = f.stagePatient(
        ScenarioHarness::patient(-1, QStringLiteral("DUP"), QStringLiteral("Typed"), QStringLiteral("X")));
    conduit::MergeContext ctx = f.context();
    ASSERT_EQ(conduit::SyncPatient(ctx, record), MergeOutcome::Merged);
    EXPECT_EQ(f.state.Patient.PatientID, first);
    // Reads the whole table, so it also shows that the typed name reached neither row and that no
    // third row was added.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT Patient_ID, Last_Name_NV FROM Patient_T ORDER BY Patient_ID")),
              (QStringList{QStringLiteral("%1|One").arg(first), QStringLiteral("%1|Two").arg(second)}));
}

TEST(SyncPatient, WithdrawsAPendingSendOfAPatientTheHandheldHolds) {
    MergeFixture f;
    const qint64 id = addDesktopPatient(f, QStringLiteral("W1"), QStringLiteral("Wall"),
                                        QStringLiteral("Walt"), QStringLiteral("2005-01-01 00:00:00"), true);
    // The visits are flagged as waiting to be sent too. Withdrawing the patient must clear them
    // along with it, since they hang on the same patient id.
    insertVisit(f.db, id, QStringLiteral("2005-03-01"), true);
    insertVisit(f.db, id, QStringLiteral("2005-03-02"), true);
    palm::PalmRecord record = f.stagePatient(
        ScenarioHarness::patient(id, QStringLiteral("W1"), QStringLiteral("Wall"), QStringLiteral("Walt")),
        0);
    conduit::MergeContext ctx = f.context();
    ASSERT_EQ(conduit::SyncPatient(ctx, record), MergeOutcome::Merged);
    // UNION ALL is essential: a plain UNION would fold the three equal values into one, and the
    // count of cleared rows would be lost.
    EXPECT_EQ(f.rows(QStringLiteral(
                  "SELECT Add_To_Palm_BT FROM Patient_T UNION ALL SELECT Add_To_Palm_BT FROM Visit_T")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_TRUE(
        f.logContains(conduit::patientWithdrawalLine(QStringLiteral("Walt"), QStringLiteral("Wall"))));
    // One warning covers the patient and both visits; there is no line for each visit.
    EXPECT_EQ(f.sync->log().entries().size(), 1);
    EXPECT_EQ(f.sync->log().entries().first().activity, palm::activity::Warning);
}

// A rebuild from the desktop row is not a plain overwrite. The record is clean and the row is
// newer, so names, birth date and history come from the desktop, while the checked bit and
// VisitUniqueID must be carried over from the old record.
TEST(SyncPatient, KeepsTheCheckedBitAndVisitRecordIdWhenTheDesktopWins) {
    MergeFixture f;
    const qint64 id = addDesktopPatient(f, QStringLiteral("C1"), QStringLiteral("Desk"), QStringLiteral("Cy"),
                                        QStringLiteral("2005-03-10 00:00:00"));
    f.db.exec(
        QStringLiteral("UPDATE Patient_T SET DOB_SD = '1950-07-08', Physician_ID = 4 WHERE Patient_ID = %1")
            .arg(id));
    PtPatient handheld =
        ScenarioHarness::patient(id, QStringLiteral("C1"), QStringLiteral("Hand"), QStringLiteral("Cy"));
    handheld.SetIsChecked(true);
    handheld.VisitUniqueID = 4242;
    // The row was given no such text, so the rebuilt record must end up with an empty one. This is
    // the counterpart to the two values that are kept.
    handheld.PMSH = QStringLiteral("history");
    palm::PalmRecord record = f.stagePatient(handheld, 0);
    conduit::MergeContext ctx = f.context();
    ASSERT_EQ(conduit::SyncPatient(ctx, record), MergeOutcome::Merged);
    const PtPatient stored = f.patientRecord(record.uniqueId);
    EXPECT_EQ(stored.LastName, QStringLiteral("Desk"));
    EXPECT_TRUE(stored.IsPatientChecked());
    EXPECT_EQ(stored.VisitUniqueID, 4242);
    EXPECT_EQ(stored.DOB.validDate(), QDate(1950, 7, 8));
    EXPECT_TRUE(stored.PMSH.isEmpty());
}

// A record with no birth date is written with UpdatePatient, which has no place for one, so the
// date in the row survives. The first name changes from "Di" to "Dina" to show that an update did
// run.
TEST(SyncPatient, ARecordWithoutBirthDateLeavesTheColumnAsItIs) {
    MergeFixture f;
    const qint64 id =
        addDesktopPatient(f, QStringLiteral("D1"), QStringLiteral("Date"), QStringLiteral("Di"));
    f.db.exec(QStringLiteral("UPDATE Patient_T SET DOB_SD = '1944-01-02' WHERE Patient_ID = %1").arg(id));
    palm::PalmRecord record = f.stagePatient(
        ScenarioHarness::patient(id, QStringLiteral("D1"), QStringLiteral("Date"), QStringLiteral("Dina")));
    conduit::MergeContext ctx = f.context();
    ASSERT_EQ(conduit::SyncPatient(ctx, record), MergeOutcome::Merged);
    EXPECT_EQ(f.rows(QStringLiteral("SELECT First_Name_NV, DOB_SD FROM Patient_T")),
              QStringList{QStringLiteral("Dina|1944-01-02")});
}

TEST(SyncPatient, AnInsertThatFailsIsReportedAndNotCounted) {
    MergeFixture f;
    // A last name longer than the column allows is refused by the command.
    palm::PalmRecord record = f.stagePatient(ScenarioHarness::patient(
        -4, QStringLiteral("L1"), QString(31, QLatin1Char('x')), QStringLiteral("Lo")));
    // Copied before the merge, because SyncPatient takes the record by reference and may change
    // its bytes.
    const QByteArray before = record.data;
    conduit::MergeContext ctx = f.context();
    EXPECT_EQ(conduit::SyncPatient(ctx, record), MergeOutcome::Failed);
    EXPECT_TRUE(f.state.mergeStepFailed);
    EXPECT_EQ(f.globals.numPatientsSynced, 0);
    EXPECT_TRUE(f.logContains(QStringLiteral("Module: Brevoro_Patient_Fncts\r\nSub: AddPatientToPC")));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Patient_T")), QStringLiteral("0"));
    EXPECT_EQ(f.patients->readRecordById(record.uniqueId).data, before)
        << "the handheld keeps the record as it was";
    // No pair may be left for -4, since there is no desktop row for it to point to.
    EXPECT_TRUE(f.state.PatientIDPairs.empty());
}

TEST(SyncPatient, ADamagedRecordIsNotMergedAndStopsTheRewrite) {
    MergeFixture f;
    // Staged as raw bytes, because a record built from a PtPatient would be well formed. The
    // failure has to come from parsing, before any lookup or insert, so the table stays empty and
    // the log names ParsePatient.
    palm::PalmRecord record =
        f.stageRaw(*f.patients, QByteArray::fromHex("0000000141"), palm::recattr::Dirty);
    conduit::MergeContext ctx = f.context();
    EXPECT_EQ(conduit::SyncPatient(ctx, record), MergeOutcome::Failed);
    // Unlike mergeStepFailed, checked for the refused insert, this flag belongs to the globals,
    // and the successful merges above leave it true.
    EXPECT_FALSE(f.globals.noSyncError);
    EXPECT_TRUE(f.logContains(QStringLiteral("Module: PtPatient\r\nSub: ParsePatient")));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Patient_T")), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------------
// Whole HotSyncs

TEST(PatientHotSync, AdoptionByAccountAndTheWithdrawalLine) {
    // Adoption and withdrawal meet in one run: the row is waiting to be sent while the handheld
    // already holds the same account under id 0. The row must keep its name and lose its flag.
    ScenarioHarness h;
    const qint64 known = insertPatient(h.db(), QStringLiteral("ACC1"), QStringLiteral("Known"),
                                       QStringLiteral("Kim"), QStringLiteral("2005-01-01 00:00:00"), true);
    h.setLastHotSync(QDateTime(QDate(2005, 2, 1), QTime(8, 0)));
    h.addPatient(
        ScenarioHarness::patient(0, QStringLiteral("ACC1"), QStringLiteral("Typed"), QStringLiteral("K")));
    h.runHotSync();

    EXPECT_EQ(h.rows(QStringLiteral("SELECT Patient_ID, Last_Name_NV, Add_To_Palm_BT FROM Patient_T")),
              QStringList{QStringLiteral("%1|Known|0").arg(known)});
    // Exactly one record, so the waiting row was not sent as a second copy. ASSERT guards the
    // calls to first() below.
    ASSERT_EQ(h.patients().size(), 1);
    EXPECT_EQ(h.patients().first().record.PatientID, known);
    EXPECT_EQ(h.patients().first().record.LastName, QStringLiteral("Known"));
    EXPECT_TRUE(h.logContains(conduit::patientWithdrawalLine(QStringLiteral("Kim"), QStringLiteral("Known"))))
        << h.logTexts().join(QLatin1Char('\n')).toStdString();
}

TEST(PatientHotSync, DirtyHandheldAgainstANewerDesktopRow) {
    ScenarioHarness h;
    const qint64 id = insertPatient(h.db(), QStringLiteral("ACC2"), QStringLiteral("Desk"),
                                    QStringLiteral("Dora"), QStringLiteral("2005-02-15 00:00:00"));
    // Two weeks before the row's stamp of 2005-02-15, so the desktop counts as changed and the
    // clash is real.
    h.setLastHotSync(QDateTime(QDate(2005, 2, 1), QTime(8, 0)));
    h.addPatient(
        ScenarioHarness::patient(id, QStringLiteral("ACC2"), QStringLiteral("Hand"), QStringLiteral("Hana")));
    h.runHotSync();

    // Stamped today, by this PC's clock.
    const QStringList rows =
        h.rows(QStringLiteral("SELECT Last_Name_NV, First_Name_NV, Last_Update_Date_DT FROM Patient_T"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].section(QLatin1Char('|'), 0, 1), QStringLiteral("Hand|Hana"));
    // Field 2 is the stamp. Only its date is compared, because the time of the run is not known in
    // advance; the trailing blank in the pattern makes sure that the date is complete and a time
    // follows.
    EXPECT_TRUE(rows[0]
                    .section(QLatin1Char('|'), 2)
                    .startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "))))
        << rows[0].toStdString();
    ASSERT_EQ(h.patients().size(), 1);
    EXPECT_EQ(h.patients().first().record.LastName, QStringLiteral("Hand"));
    EXPECT_FALSE(h.logContains(QStringLiteral("Sync Error")))
        << h.logTexts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace brevoro::test::merge
