#pragma once

#include "platform/palm/ClientNotify.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace brevoro::palm {

// A conduit library loaded into the sync host. It stays loaded for the rest of the process, as a
// conduit's module-level state lives as long as its library does.
class ConduitLibrary {
public:
    // Loads the library and finds its factory. PalmError ReadFailed naming the file and the loader's
    // reason when it cannot be loaded or exports no factory.
    explicit ConduitLibrary(const QString& path);

    // A new conduit object for `context` (nullptr to configure or query only). PalmError
    // InvalidArgument when the conduit was built against another interface.
    std::unique_ptr<IPDClientNotify> create(SyncContext* context) const;

    const QString& path() const { return m_path; }

    // Where to look for libbrevoro_conduit.so, most specific first: the option, $BREVORO_CONDUIT, the
    // executable's folder, ../lib beside it, and the build tree the host was built in.
    static QStringList candidatePaths(const QString& option, const QString& executableDir);
    // The first candidate that exists, or the first candidate when none does (its load then fails
    // with a message naming it).
    static QString locate(const QString& option, const QString& executableDir);

private:
    QString m_path;
    ClientNotifyFactory m_factory = nullptr;
};

} // namespace brevoro::palm
