#pragma once

#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// Text the handheld cannot hold. The handheld keeps one Windows-1252 byte a character and gives back '?'
// for every other character, so a desktop name such as "Nguyễn" comes back from it as "Nguy?n" although
// nobody changed it there. A merge must not take that for the handheld user's change.
namespace brevoro::conduit {

class RecordSet;

// The value a merge stores for a text field the handheld sent back: the desktop's own text when the
// handheld gave back exactly what that text becomes on the handheld (the field was not changed there),
// else the handheld's. A Null desktop value has nothing to keep.
QVariant mergedText(const QString& fromHandheld, const QVariant& onDesktop);

// mergedText for every text value of a handheld record, by column (as patientColumnValues and
// visitColumnValues give them), whose column the desktop row holds.
void keepDesktopTextTheHandheldGaveBack(QHash<QString, QVariant>& values, const QHash<QString, QVariant>& desktopRow);

// The current row of a set, by column.
QHash<QString, QVariant> rowValues(const RecordSet& row);

// The fields of a record going to the handheld whose text holds a character the handheld cannot show,
// named as the log names them ("last name"), in the record's order; empty when there is none.
QStringList fieldsTheHandheldCannotShow(const QList<std::pair<QString, QString>>& namedTexts);
QStringList fieldsTheHandheldCannotShow(const PtPatient& patient);
QStringList fieldsTheHandheldCannotShow(const PtVisit& visit);
QStringList fieldsTheHandheldCannotShow(const PtCharge& charge);

} // namespace brevoro::conduit
