#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace brevoro {

// Finds the system information program: the registry's MSINFO settings first, then a known desktop
// system-information program on the PATH. Empty when there is none.
QString findSystemInfoProgram();

// Where findSystemInfoProgram looks on the PATH, in order.
const QStringList& systemInfoProgramNames();

} // namespace brevoro
