#pragma once

#include "handheld/FavouriteOrder.h"
#include "handheld/RecordError.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brevoro::palm {
class SystemAdapter;
} // namespace brevoro::palm

namespace brevoro::conduit {

class DE1;
struct SyncGlobals;

// One favourite as the handheld and the favourites tables both hold it.
struct Favourite {
    QString number;
    QString description;
};

struct ParsedFavourite {
    Favourite favourite;
    QList<RecordError> errors;
    bool complete = false;
};

// The record format of one handheld favourites database.
class FavouriteRecordFormat {
public:
    virtual ~FavouriteRecordFormat() = default;
    virtual ParsedFavourite parse(const QByteArray& bytes) = 0;
    virtual BuiltRecord build(const Favourite& favourite) const = 0;
};

// What tells the two favourites merges apart: the handheld database, the DE1 commands and columns, and
// the failure line.
struct FavouriteKind {
    QString handheldDatabase;
    QString lookupFavourite;      // one parameter: the number; a row when it is a favourite
    QString insertFavourite;      // number, description
    QString lookupCode;           // number; a row when the code table holds it
    QString insertCode;           // number, description
    QString setSyncBitTrue;       // number
    QString setSyncBitFalse;      // number
    QString flaggedByNumber;      // the flagged favourites, by number ascending
    QString flaggedByDescription; // the flagged favourites, by description descending
    QString numberColumn;
    QString descriptionColumn;
    QString failureText; // follows the conduit's name in the failure line
};

// The creator of the handheld application's favourites databases.
inline const QString FavouritesCreator = QStringLiteral("Zvek");

// The merge both favourites entry points run: every live handheld favourite becomes a flagged
// favourite of the database (added with its code when unknown), then the handheld list is replaced by
// every flagged favourite in `order`, and the flags of those written are cleared.
void syncFavourites(const FavouriteKind& kind, FavouriteRecordFormat& format, palm::SystemAdapter& system,
                    DE1& de, SyncGlobals& globals, FavouriteOrder order);

// The failure line: "<conduit><failureText>  Error number: <n> Error description: <text>".
QString favouritesFailureLine(const QString& failureText, qint32 number, const QString& description);

} // namespace brevoro::conduit
