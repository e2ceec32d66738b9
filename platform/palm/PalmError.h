#pragma once

#include "common/Error.h"

#include <QString>

namespace brevoro::palm {

// Error numbers raised by the handheld stand-in. They follow the sync library's HRESULT style, so a
// caller that logs "Number: " shows them as negative decimals (0x80042010 is -2147213296).
namespace errors {
inline constexpr qint32 DatabaseNotFound = qint32(0x80042010u); // no database of that name on the handheld
inline constexpr qint32 RecordNotFound = qint32(0x80042011u);   // no record with that unique id
inline constexpr qint32 InvalidArgument = qint32(0x80042012u);  // a value outside what the call accepts
inline constexpr qint32 ReadPastEnd = qint32(0x80042013u);     // byte-array utility: position beyond the data
inline constexpr qint32 DamagedDatabase = qint32(0x80042014u); // a .pdb/.prc file that does not parse
inline constexpr qint32 WriteFailed = qint32(0x80042015u);     // a file could not be written or renamed
inline constexpr qint32 DatabaseExists = qint32(0x80042016u);  // create: a database of that name exists
inline constexpr qint32 PreferenceNotFound = qint32(0x80042017u); // no such application preference block
inline constexpr qint32 ReadOnly = qint32(0x80042018u);     // write through an adapter opened without write
inline constexpr qint32 DatabaseFull = qint32(0x80042019u); // no unique id or record index left
inline constexpr qint32 UserNotFound = qint32(0x8004201Au); // no HotSync user with that id or index
inline constexpr qint32 NoSyncInProgress = qint32(0x8004201Bu); // an adapter made outside a HotSync
inline constexpr qint32 ReadFailed = qint32(0x8004201Cu);       // a file could not be read
} // namespace errors

// The handheld stand-in raises the system's one error type, with a number from `errors`, its own source
// and a description that names the file or database concerned.
using BrevoroError = brevoro::BrevoroError;
BrevoroError PalmError(qint32 number, const QString& description,
                       const QString& source = QStringLiteral("brevoro_palm"));

} // namespace brevoro::palm
