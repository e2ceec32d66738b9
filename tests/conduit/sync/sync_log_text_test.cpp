/*
 * Pins the wording of the conduit's log messages character by character, including line breaks,
 * double spaces and odd spellings. The functions are called directly with fixed arguments, so no
 * handheld or desktop database takes part. One group covers plain lines and number formatting, the
 * next the error block and the missing-database messages, and the last the reports on a
 * replacement that an earlier HotSync left half done. Tests that run a whole HotSync compare with
 * the same texts, so a change of wording has to be made there too.
 */
#include "conduit/sync/SyncLogText.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

// The unsigned value does not fit a positive qint32: 0x80042010 is 2147754000, and less 4294967296
// it becomes -2147213296, the number the messages below print.
const ErrorInfo MissingDatabase{qint32(0x80042010u), QStringLiteral("brevoro_palm"),
                                QStringLiteral("The handheld holds no database \"Visits\".")};

// The expected strings keep spellings such as "Synchornize" and "database's" because the
// comparison is exact.
TEST(SyncLogText, FixedTexts) {
    struct Case {
        QString actual;
        QString expected;
    };
    // Numbers carry a sign position in front: a space for zero and above, a minus below. So 12 and
    // 0 read normally after "and", while -3 gives "and-3" with no space between. The summary after
    // errors differs from the plain one by the missing "OK " at its start.
    const Case cases[] = {
        {logtext::summaryLine(0, 0),
         QStringLiteral("OK brevoro_conduit 0 patients synchronized and 0 patients added to PalmOS device")},
        {logtext::summaryLine(12, -3),
         QStringLiteral("OK brevoro_conduit 12 patients synchronized and-3 patients added to PalmOS device")},
        {logtext::summaryLineAfterErrors(0, 0),
         QStringLiteral("brevoro_conduit 0 patients synchronized and 0 patients added to PalmOS device")},
        {logtext::installAction(), QStringLiteral("brevoro_conduit - Sync configured to Install")},
        {logtext::doNothingAction(), QStringLiteral("brevoro_conduit - Sync configured to Do Nothing")},
        {logtext::differentPcRefusal(),
         QStringLiteral(
             "brevoro_conduit - Sync Error, Please delete all patients before attempting to synchronize "
             "to a different PC.\r\nModName: CSync\r\nSub: Synchornize\r\n")},
        {logtext::handheldDatabasesMissing(),
         QStringLiteral(
             "brevoro_conduit - Sync Error, Brevoro database's do not exist on the PalmOS device.  Run "
             "Brevoro on the PalmOS device to correct this problem.\r\nModName: CSync\r\nSub: "
             "Synchornize\r\n")},
        {logtext::numberWithSign(5), QStringLiteral(" 5")},
        {logtext::numberWithSign(0), QStringLiteral(" 0")},
        {logtext::numberWithSign(-2147213296), QStringLiteral("-2147213296")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// Eight lines need seven CRLF pairs: two rows of asterisks enclose the title, module, sub, number,
// source and description. The number 91 is printed after a single space, as numberWithSign would
// give it.
TEST(SyncLogText, SyncErrorBlockHasEightLinesWithoutTrailingBreak) {
    const QString block =
        logtext::syncErrorBlock(QStringLiteral("CSync"), QStringLiteral("Synchornize"),
                                {91, QStringLiteral("brevoro_conduit"), QStringLiteral("Broken")});
    EXPECT_EQ(block,
              QStringLiteral("********************\r\nbrevoro_conduit - Sync Error -\r\nModule: CSync\r\n"
                             "Sub: Synchornize\r\nNumber: 91\r\nSource: brevoro_conduit\r\n"
                             "Description: Broken\r\n********************"));
}

// Both messages join an ErrorInfo with a closing sentence that the caller passes in. The first
// spreads number and description over lines of their own and names its module and sub; the second
// keeps them in one running line.
TEST(SyncLogText, DatabaseChecksNameTheMissingDatabase) {
    EXPECT_EQ(
        logtext::mainDatabasesMissing(MissingDatabase,
                                      logtext::databaseDoesNotExist(QStringLiteral("Visits"))),
        QStringLiteral("brevoro_conduit - Sync Error, Error retrieving Brevoro database.  Run Brevoro on the "
                       "PalmOS device and try synchronizing again.\r\nModule: Brevoro_Other_Fncts\r\n"
                       "Sub: MainDatabasesExist\r\nError number: -2147213296\r\n Error description: The "
                       "handheld holds no database \"Visits\".\r\nVisit DB does not exist."));
    // The description speaks of Visits and the closing sentence of Charge, which shows that the
    // two parts are taken independently and neither is derived from the other.
    EXPECT_EQ(logtext::prepareDatabasesFailed(MissingDatabase,
                                              logtext::databaseDoesNotExist(QStringLiteral("Charge"))),
              QStringLiteral(
                  "brevoro_conduit - Sync Error, Error retrieving Brevoro database.  Run Brevoro on the "
                  "PalmOS device and try synchronizing again.  Error number: -2147213296 Error "
                  "description: The handheld holds no database \"Visits\".\r\nCharge DB does not exist."));
    // The sentence uses the singular, so "Patients" becomes "Patient" and "Visits" becomes
    // "Visit", while "Charge" stays as it is. No line break follows it.
    EXPECT_EQ(logtext::databaseDoesNotExist(QStringLiteral("Patients")),
              QStringLiteral("Patient DB does not exist."));
}

// What the start of a HotSync says of a stopped replacement names exactly the databases that had been
// replaced, those that go back, and those that had not been replaced.
TEST(SyncLogText, AStoppedReplacementNamesWhatWasReplaced) {
    // The full set in the order the messages list it. Which databases are still "not yet" replaced
    // follows from this list less the replaced ones.
    const QStringList set{QStringLiteral("Patients"), QStringLiteral("Visits"), QStringLiteral("Charge")};
    // Stands for the replaced databases as the second argument and for those that go back as the
    // third.
    const QStringList patients{QStringLiteral("Patients")};
    struct Case {
        QString actual;
        QString expected;
    };
    // The arguments pick the wording. With the set alone the text says the stop came before the
    // replacement. With Patients as replaced, the remainder of the set, "Visits, Charge", is
    // reported as not yet done. When the replaced list equals the set there is no remainder, and
    // the text says "all had been replaced". A third argument adds the clause on what goes back;
    // without it the databases simply stay as they are.
    const Case cases[] = {
        {logtext::setReplacementUndone(set),
         QStringLiteral("brevoro_conduit - The last HotSync stopped before the PalmOS device's databases (Patients, "
                        "Visits, Charge) were replaced; they stay as they were and this HotSync merges them again.")},
        {logtext::setReplacementUndone(set, patients, patients),
         QStringLiteral("brevoro_conduit - The last HotSync stopped while it replaced the PalmOS device's databases "
                        "(Patients, Visits, Charge): Patients had been replaced, Visits, Charge not yet; those it "
                        "had replaced (Patients) go back to what the PalmOS device held, the others stay as they "
                        "were and this HotSync merges them again.")},
        {logtext::setReplacementDropped(set),
         QStringLiteral("brevoro_conduit - The last HotSync stopped before the PalmOS device's databases (Patients, "
                        "Visits, Charge) were replaced, and they have changed since; they stay as they are, this "
                        "HotSync merges them, and the desktop's patients the replacement held go to the PalmOS "
                        "device again.")},
        // Patients replaced and typed on since: it keeps what was typed, and is not said to be unreplaced.
        {logtext::setReplacementDropped(set, patients),
         QStringLiteral("brevoro_conduit - The last HotSync stopped while it replaced the PalmOS device's databases "
                        "(Patients, Visits, Charge): Patients had been replaced, Visits, Charge not yet, and they "
                        "have changed since; they stay as they are, this HotSync merges them, and the desktop's "
                        "patients the replacement held go to the PalmOS device again.")},
        {logtext::setReplacementDropped(set, {QStringLiteral("Patients"), QStringLiteral("Visits")}, patients),
         QStringLiteral("brevoro_conduit - The last HotSync stopped while it replaced the PalmOS device's databases "
                        "(Patients, Visits, Charge): Patients, Visits had been replaced, Charge not yet, and they "
                        "have changed since; those it had replaced (Patients) go back to what the PalmOS device "
                        "held, the others stay as they are, this HotSync merges them, and the desktop's patients "
                        "the replacement held go to the PalmOS device again.")},
        {logtext::setReplacementDropped(set, set),
         QStringLiteral("brevoro_conduit - The last HotSync stopped while it replaced the PalmOS device's databases "
                        "(Patients, Visits, Charge): all had been replaced, and they have changed since; they stay "
                        "as they are, this HotSync merges them, and the desktop's patients the replacement held go "
                        "to the PalmOS device again.")},
    };
    // Compared as std::string so that a mismatch in these long sentences is printed as readable
    // text.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual.toStdString(), c.expected.toStdString());
}

} // namespace
} // namespace brevoro::conduit
