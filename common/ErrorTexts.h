/*
 * Pairs fixed error texts with their numbers from errnum, so that a place that fails supplies only
 * its source. The functions return the error without raising it; the caller has to write the throw
 * itself.
 */
#pragma once

#include "common/Error.h"

#include <QString>

// The system's own error texts, each written once, with the number that goes with it.
namespace brevoro::errtext {

// Several names here also exist in errnum: unqualified they mean the text in this namespace, while
// the number needs the errnum:: prefix.
inline const QString kObjectClosed = QStringLiteral("Operation is not allowed when the object is closed.");
inline const QString kObjectOpen = QStringLiteral("Operation is not allowed when the object is open.");
inline const QString kNoCurrentRecord =
    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                   "requires a current record.");
// Has to end in a single full stop, because itemNotFound cuts off the last character before adding
// a name.
inline const QString kItemNotFound =
    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
inline const QString kNotUpdatable = QStringLiteral("Current Recordset does not support updating.");
inline const QString kInvalidUseOfNull = QStringLiteral("Invalid use of Null");
inline const QString kTypeMismatch = QStringLiteral("Type mismatch");

inline BrevoroError objectClosed(const QString& source) {
    return BrevoroError(errnum::kObjectClosed, kObjectClosed, source);
}
inline BrevoroError objectOpen(const QString& source) {
    return BrevoroError(errnum::kObjectOpen, kObjectOpen, source);
}
inline BrevoroError noCurrentRecord(const QString& source) {
    return BrevoroError(errnum::kNoCurrentRecord, kNoCurrentRecord, source);
}
// With a name, the text ends in ": '<name>'." so that the user sees which field was asked for.
inline BrevoroError itemNotFound(const QString& source, const QString& name = {}) {
    // For the name Price the ending "ordinal." becomes "ordinal: 'Price'."; an empty name leaves
    // the text unchanged.
    return BrevoroError(errnum::kItemNotFound,
                        name.isEmpty() ? kItemNotFound
                                       : kItemNotFound.chopped(1) + QStringLiteral(": '%1'.").arg(name),
                        source);
}
inline BrevoroError notUpdatable(const QString& source) {
    return BrevoroError(errnum::kNotUpdatable, kNotUpdatable, source);
}
// As in the other functions here, `source` is the innermost part, in front of which wrapForMethod
// later puts its prefixes.
inline BrevoroError invalidUseOfNull(const QString& source) {
    return BrevoroError(errnum::kInvalidUseOfNull, kInvalidUseOfNull, source);
}
inline BrevoroError typeMismatch(const QString& source) {
    return BrevoroError(errnum::kTypeMismatch, kTypeMismatch, source);
}

} // namespace brevoro::errtext
