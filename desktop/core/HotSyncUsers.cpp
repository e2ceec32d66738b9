#include "desktop/core/HotSyncUsers.h"

#include <QDir>

namespace brevoro {

QStringList hotSyncUserNames() {
    // Each HotSync user is a folder of the Palm folder.
    QString root = qEnvironmentVariable("BREVORO_PALM_ROOT");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.local/share/brevoro/palm");
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace brevoro
