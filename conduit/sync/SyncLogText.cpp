/*
 * Builds the wording of the conduit's log messages and returns it; writing it to the log is left
 * to the caller. Small helpers supply the phrases that several messages share. The messages about
 * an interrupted replacement join stoppedAt, wentBack and theRest into one sentence, so these
 * helpers must agree in punctuation and in how they treat an empty list. The functions keep
 * nothing between calls and need no order.
 */
#include "conduit/sync/SyncLogText.h"

#include "conduit/sync/Globals.h"

#include <QStringList>

namespace brevoro::conduit::logtext {

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString Stars = QString(20, QLatin1Char('*'));
const QString RetrievingFailed = QStringLiteral(
    "Error retrieving Brevoro database.  Run Brevoro on the PalmOS device and try synchronizing again.");

// The frame around the two errors worded for Synchornize itself: the reason completes the first
// line, and the text ends with a line break, unlike syncErrorBlock.
QString handlerText(const QString& reason) {
    return ConduitName + QStringLiteral(" - Sync Error, ") + reason + CrLf +
           QStringLiteral("ModName: CSync") + CrLf + QStringLiteral("Sub: Synchornize") + CrLf;
}

QString listed(const QStringList& names) {
    return names.join(QStringLiteral(", "));
}

// Where a replacement of the set stopped: before its first rename, or after the renames of `replaced`.
QString stoppedAt(const QStringList& databases, const QStringList& replaced) {
    // An empty `replaced` means that no rename was done, so there is nothing to divide into done
    // and not yet done.
    if (replaced.isEmpty())
        return QStringLiteral("stopped before the PalmOS device's databases (%1) were replaced").arg(listed(databases));
    // What is still to be replaced, in the order of the set: with A, B, C in the set and A in
    // `replaced`, the text ends in "A had been replaced, B, C not yet".
    QStringList notYet;
    for (const QString& name : databases)
        if (!replaced.contains(name))
            notYet << name;
    const QString renamed = notYet.isEmpty() ? QStringLiteral("all had been replaced")
                                             : QStringLiteral("%1 had been replaced, %2 not yet")
                                                   .arg(listed(replaced), listed(notYet));
    // Both values go into one arg call, so a percent sign and digit inside a database name are not
    // taken for a place marker.
    return QStringLiteral("stopped while it replaced the PalmOS device's databases (%1): %2")
        .arg(listed(databases), renamed);
}

// Ends in a comma and a blank because theRest follows it in the sentence. With nothing put back it
// is empty, and the sentence goes straight on to "they".
QString wentBack(const QStringList& putBack) {
    if (putBack.isEmpty())
        return {};
    return QStringLiteral("those it had replaced (%1) go back to what the PalmOS device held, ").arg(listed(putBack));
}

// The databases a recovery leaves as it found them: all of them, or those not put back.
QString theRest(const QStringList& putBack) {
    // Tests the same list as wentBack: "the others" makes sense only after that clause has named
    // some databases.
    return putBack.isEmpty() ? QStringLiteral("they") : QStringLiteral("the others");
}

// No blank is written before the numbers because numberWithSign brings its own: 5 and 2 give " 5
// patients synchronized and 2 patients added to PalmOS device" after ConduitName.
QString counts(qint32 patientsSynced, qint32 patientsToAdd) {
    return ConduitName + numberWithSign(patientsSynced) + QStringLiteral(" patients synchronized and") +
           numberWithSign(patientsToAdd) + QStringLiteral(" patients added to PalmOS device");
}
} // namespace

// Zero counts as not negative and gives " 0". Callers that put the number straight after a word,
// as counts does, depend on the blank.
QString numberWithSign(qint64 number) {
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

// The two rows of asterisks are the first and last of the eight joined lines, and no line break
// follows the last. The number is written without the blank that numberWithSign would add: 5 gives
// "Number: 5".
QString syncErrorBlock(const QString& module, const QString& sub, const ErrorInfo& error) {
    return QStringList{Stars,
                       ConduitName + QStringLiteral(" - Sync Error -"),
                       QStringLiteral("Module: ") + module,
                       QStringLiteral("Sub: ") + sub,
                       QStringLiteral("Number: ") + QString::number(error.number),
                       QStringLiteral("Source: ") + error.source,
                       QStringLiteral("Description: ") + error.description,
                       Stars}
        .join(CrLf);
}

QString differentPcRefusal() {
    return handlerText(
        QStringLiteral("Please delete all patients before attempting to synchronize to a different PC."));
}

QString handheldDatabasesMissing() {
    return handlerText(
        QStringLiteral("Brevoro database's do not exist on the PalmOS device.  Run Brevoro on the "
                       "PalmOS device to correct this problem."));
}

QString summaryLine(qint32 patientsSynced, qint32 patientsToAdd) {
    return QStringLiteral("OK ") + counts(patientsSynced, patientsToAdd);
}

QString summaryLineAfterErrors(qint32 patientsSynced, qint32 patientsToAdd) {
    return counts(patientsSynced, patientsToAdd);
}

// The arg calls bind to the literal alone, and `reason` is joined on afterwards, so a percent sign
// in an error text stays as it is.
QString recordLeftOnHandheld(const QString& database, qint64 recordId, const QString& reason) {
    return ConduitName +
           QStringLiteral(" - Kept on the PalmOS device for the next HotSync: %1 record %2, because ")
               .arg(database)
               .arg(recordId) +
           reason;
}

QString recordsLeftOnHandheld(qint32 count) {
    return ConduitName +
           QStringLiteral(" - %1 records were kept on the PalmOS device with their changes; they are merged "
                          "again at the next HotSync.")
               .arg(count);
}

// A new sentence follows `reason` directly, so `reason` must bring its own full stop.
QString rowLeftOffHandheld(const QString& what, const QString& reason) {
    return ConduitName +
           QStringLiteral(" - Left off the PalmOS device: %1, because %2 It stays marked for the "
                          "PalmOS device and goes at the next HotSync once it is corrected.")
               .arg(what, reason);
}

QString textTheHandheldCannotShow(const QString& what, const QStringList& fields) {
    return ConduitName +
           QStringLiteral(
               " - The PalmOS device cannot show some characters of %1 (%2); it shows \"?\" for them. "
               "The desktop keeps its text unless the field is changed on the PalmOS device.")
               .arg(what, fields.join(QStringLiteral(", ")));
}

QString temporaryFilesRemoved(const QStringList& files) {
    return ConduitName +
           QStringLiteral(" - Removed what an interrupted HotSync left beside the PalmOS device's "
                          "files: %1.")
               .arg(files.join(QStringLiteral(", ")));
}

QString setReplacementFinished(const QStringList& databases) {
    return ConduitName + QStringLiteral(" - The last HotSync stopped while it replaced the PalmOS device's "
                                        "databases (%1); the new ones are now in place.")
                             .arg(databases.join(QStringLiteral(", ")));
}

// With `replaced` and `putBack` empty, the end reads "they stay as they were and this HotSync
// merges them again". With A in both, it reads "those it had replaced (A) go back to what the
// PalmOS device held, the others stay as they were" and so on.
QString setReplacementUndone(const QStringList& databases, const QStringList& replaced,
                             const QStringList& putBack) {
    return ConduitName + QStringLiteral(" - The last HotSync ") + stoppedAt(databases, replaced) +
           QStringLiteral("; ") + wentBack(putBack) +
           QStringLiteral("%1 stay as they were and this HotSync merges them again.").arg(theRest(putBack));
}

// Shares its opening and its put-back clause with setReplacementUndone, so a change to the
// helpers' punctuation shows in both messages.
QString setReplacementDropped(const QStringList& databases, const QStringList& replaced,
                              const QStringList& putBack) {
    return ConduitName + QStringLiteral(" - The last HotSync ") + stoppedAt(databases, replaced) +
           QStringLiteral(", and they have changed since; ") + wentBack(putBack) +
           QStringLiteral("%1 stay as they are, this HotSync merges them, and the desktop's patients the "
                          "replacement held go to the PalmOS device again.")
               .arg(theRest(putBack));
}

QString setReplacementOutcomeUnknown(const QStringList& databases) {
    return ConduitName +
           QStringLiteral(" - Whether the database took the PalmOS device's new databases (%1) is not known; "
                          "they wait beside the old ones, and the next HotSync asks the database and puts them "
                          "in place or removes them.")
               .arg(databases.join(QStringLiteral(", ")));
}

// A full stop follows `problem` here, so it should come without one.
QString replacementLeftBehind(const QString& problem) {
    return ConduitName + QStringLiteral(" - The PalmOS device's databases were not replaced and stay as they "
                                        "were, but a file of the replacement was left behind: %1. The next "
                                        "HotSync removes it.")
                             .arg(problem);
}

QString userBusyElsewhere(const QString& user) {
    return ConduitName + QStringLiteral(" - Another HotSync of %1 is running against the database; this one "
                                        "stopped before it read anything. Synchronize again once it has ended.")
                             .arg(user);
}

QString installAction() {
    return ConduitName + QStringLiteral(" - Sync configured to Install");
}

QString doNothingAction() {
    return ConduitName + QStringLiteral(" - Sync configured to Do Nothing");
}

// The error number gets two blanks when it is not negative, one from the label and one from
// numberWithSign: 5 gives "Error number:  5", -1 gives "Error number: -1". `databasePiece` closes
// the text without a line break.
QString mainDatabasesMissing(const ErrorInfo& error, const QString& databasePiece) {
    return ConduitName + QStringLiteral(" - Sync Error, ") + RetrievingFailed + CrLf +
           QStringLiteral("Module: Brevoro_Other_Fncts") + CrLf + QStringLiteral("Sub: MainDatabasesExist") +
           CrLf + QStringLiteral("Error number: ") + numberWithSign(error.number) + CrLf +
           QStringLiteral(" Error description: ") + error.description + CrLf + databasePiece;
}

// Puts the error on the same line as the message, where mainDatabasesMissing gives it lines of its
// own; only `databasePiece` goes on a second line.
QString prepareDatabasesFailed(const ErrorInfo& error, const QString& databasePiece) {
    return ConduitName + QStringLiteral(" - Sync Error, ") + RetrievingFailed +
           QStringLiteral("  Error number: ") + numberWithSign(error.number) +
           QStringLiteral(" Error description: ") + error.description + CrLf + databasePiece;
}

// The comparison is exact, case included. Whatever is neither "Charge" nor "Visits" gets the
// Patient text, even an empty name, so a further database needs a branch of its own.
QString databaseDoesNotExist(const QString& databaseName) {
    if (databaseName == QLatin1String("Charge"))
        return QStringLiteral("Charge DB does not exist.");
    if (databaseName == QLatin1String("Visits"))
        return QStringLiteral("Visit DB does not exist.");
    return QStringLiteral("Patient DB does not exist.");
}

} // namespace brevoro::conduit::logtext
