#pragma once

#include <QByteArray>
#include <QList>

namespace brevoro::palm {
class RecordAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

// Replaces every record of a handheld database with `records` (each a new record of category 0 and
// attributes 0, in this order), or leaves the database as it was when that cannot be done. The new
// records are added first and the old ones removed in one last step; a failure on the way takes the
// added records out again and puts back any old record already marked for removal. The error that
// stopped the replacement passes on to the caller.
void replaceFavouriteRecords(palm::RecordAdapter& database, const QList<QByteArray>& records);

} // namespace brevoro::conduit
