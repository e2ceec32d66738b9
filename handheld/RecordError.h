#pragma once

#include "common/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevoro::conduit {

// Error numbers of our own record checks, in the numbering the HotSync log has always shown for them.
namespace recorderr {
inline constexpr qint32 Overflow =
    errnum::kOverflow; // a value that does not fit its field, a record too long
inline constexpr qint32 TypeMismatch =
    errnum::kTypeMismatch; // a date that the handheld's date word cannot hold
} // namespace recorderr

// What the conduit writes as the Sync Error report block when a record operation fails: the class
// that failed (`module`), its operation (`procedure`) and the error's number, source and description.
// Record classes never write to the log themselves; their caller does, with this.
struct RecordError {
    QString module;
    QString procedure;
    qint32 number = 0;
    QString source;
    QString description;

    bool operator==(const RecordError&) const = default;
};

// A parse always gives a fresh record, so nothing of the record parsed before can survive in it.
// A parse that failed half-way (a short or damaged record) keeps the fields read before the failure
// and defaults in the others; `complete` is false then and the last entry of `errors` says why.
// `errors` also holds the dates that formed no calendar date, which do not stop a parse.
template <typename Record> struct Parsed {
    Record record;
    QList<RecordError> errors;
    bool complete = false;
};

// A built record: exactly the record's bytes, or no bytes and the error.
struct BuiltRecord {
    QByteArray bytes;
    std::optional<RecordError> error;

    bool ok() const { return !error.has_value(); }
};

// Runs `body`; a BrevoroError (a failure of the byte-array utility, a value that does not fit) comes back as
// the RecordError of `module` and `procedure`, nothing when `body` ran to its end.
std::optional<RecordError> runRecordOperation(const QString& module, const QString& procedure,
                                              const std::function<void()>& body);

} // namespace brevoro::conduit
