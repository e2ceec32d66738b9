#pragma once

#include "handheld/clsPalmPrefrences.h"
#include "handheld/palmdb/RecordKinds.h"

// The handheld application's preference block (creator Zvek, number 3) as the application writes it.
namespace brevoro::palm::prefblock {

// The 31 bytes of the block.
QByteArray build(const conduit::clsPalmPrefrences& preferences);
// The fields after the assignments. PalmError InvalidArgument naming a field for an unknown field or a
// value that does not fit.
conduit::clsPalmPrefrences apply(conduit::clsPalmPrefrences preferences, const FieldValues& values);
// The fields as text; the application's password only as "(set)" or empty.
FieldValues describe(const conduit::clsPalmPrefrences& preferences);

} // namespace brevoro::palm::prefblock
