#include "conduit/data/SyncFlags.h"

#include "common/Error.h"
#include "common/ErrorTexts.h"
#include "common/Utilities.h"

#include <cmath>

namespace brevoro::conduit {

namespace {

// On for 1 or -1. A text is read as the number it holds, up to its terminating NUL.
bool switchOn(const registry::RegistryKey& key, const QString& valueName, const registry::Registry& reg) {
    QVariant value;
    if (QueryValueEx(key, valueName, value, reg) != registry::kErrorSuccess)
        return false;
    if (value.typeId() != QMetaType::QString) {
        const qint64 n = value.toLongLong();
        return n == 1 || n == -1;
    }
    const QString text = TrimAtNull(value.toString()).trimmed();
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw errtext::typeMismatch(QStringLiteral("ReadSyncFlags"));
    number = std::nearbyint(number);
    return number == 1.0 || number == -1.0;
}

} // namespace

SyncFlags ReadSyncFlags(const registry::Registry& reg) {
    SyncFlags flags;
    registry::RegistryKey key;
    // A key that does not open leaves both switches off: the reads below fail.
    reg.openKey(registry::RootKey::ClassesRoot, QStringLiteral("Brevoro"), registry::kKeyAllAccess, key);
    flags.networkDB = switchOn(key, QStringLiteral("NetworkDB"), reg);
    flags.syncAllActivePatients = switchOn(key, QStringLiteral("SyncAllActivePatients"), reg);
    reg.closeKey(key);
    return flags;
}

} // namespace brevoro::conduit
