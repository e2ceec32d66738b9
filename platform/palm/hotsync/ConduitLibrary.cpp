/*
 * Finds the conduit's shared library, loads it and makes conduit objects through the one factory
 * function it exports. locate() picks a path, the constructor loads it and keeps the factory's
 * address, and create() calls that address for each object wanted. The library is not unloaded,
 * because the factory and the objects it made run code inside it.
 */
#include "platform/palm/hotsync/ConduitLibrary.h"

#include "platform/palm/PalmError.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace brevoro::palm {

namespace {
const QString LibraryFileName = QStringLiteral("libbrevoro_conduit.so");
} // namespace

ConduitLibrary::ConduitLibrary(const QString& path) : m_path(path) {
    // RTLD_LOCAL keeps the conduit's own copy of the handheld stand-in apart from the host's.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw PalmError(errors::ReadFailed, QStringLiteral("The conduit \"%1\" cannot be loaded: %2")
                                                .arg(path, QString::fromLocal8Bit(dlerror())));
    // The symbol is looked up by its plain exported name and cast unchecked, so host and conduit
    // must agree on the factory's signature.
    m_factory = reinterpret_cast<ClientNotifyFactory>(dlsym(handle, ClientNotifyFactoryName));
    if (!m_factory)
        throw PalmError(errors::ReadFailed, QStringLiteral("The conduit \"%1\" exports no %2.")
                                                .arg(path, QString::fromLatin1(ClientNotifyFactoryName)));
}

std::unique_ptr<IPDClientNotify> ConduitLibrary::create(SyncContext* context) const {
    // A null result is how the factory turns down the interface version passed to it.
    std::unique_ptr<IPDClientNotify> notify(m_factory(ClientNotifyInterfaceVersion, context));
    if (!notify)
        throw PalmError(
            errors::InvalidArgument,
            QStringLiteral("The conduit \"%1\" was built for another version of the sync host.").arg(m_path));
    return notify;
}

QStringList ConduitLibrary::candidatePaths(const QString& option, const QString& executableDir) {
    // An explicit choice is the only candidate: if it does not exist, the default places are not
    // tried in its stead.
    if (!option.isEmpty())
        return {option};
    const QString fromEnvironment = qEnvironmentVariable("BREVORO_CONDUIT");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    // For a program in /opt/demo/bin the second path is cleaned from /opt/demo/bin/../lib to
    // /opt/demo/lib.
    QStringList paths{
        QDir(executableDir).filePath(LibraryFileName),
        QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral("../lib/") + LibraryFileName))};
#ifdef BREVORO_CONDUIT_BUILD_PATH
    paths << QStringLiteral(BREVORO_CONDUIT_BUILD_PATH);
#endif
    return paths;
}

QString ConduitLibrary::locate(const QString& option, const QString& executableDir) {
    const QStringList paths = candidatePaths(option, executableDir);
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            return path;
    // The list has at least one entry in each case, so first() is valid.
    return paths.first();
}

} // namespace brevoro::palm
