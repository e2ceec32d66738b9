#pragma once

#include "common/ConnectionLoss.h"

#include <QString>

namespace brevoro::palm {
class SystemAdapter;
}

// A database server lost during a HotSync (it restarted, the network failed) ends the HotSync where it
// happens: the transaction under way is gone, and nothing more can be merged or written. The log says so
// once, naming the step, in the data layer's words (which name the server, never the password).
namespace brevoro::conduit {

// Call only inside a catch block: true when the error being handled is the server's loss.
bool handlingServerLoss();

// Call only inside a catch block: throws the error being handled again when it is the server's loss, so
// that it ends the step it happened in rather than being logged there and passed over.
void passOnServerLoss();

// Call only inside a catch block. For the server's loss: writes its line to the log, the first time in
// this HotSync (a later step that meets the same loss adds nothing), and returns true. For any other error
// returns false, and the caller reports it as before.
bool logServerLoss(palm::SystemAdapter& system, const QString& step);

// The log line: the conduit's name, the step and the data layer's description of the loss.
QString serverLossLine(const QString& step, const QString& description);

// The description of a loss after this HotSync committed some of its merges: what ended the connection,
// that the batch under way was undone (or, lost with its commit, may or may not be stored), and that what
// was stored before stays, with the count of patients stored.
QString keptAfterStop(const connectionloss::LostConnection& loss, qint32 patientsStored);

} // namespace brevoro::conduit
