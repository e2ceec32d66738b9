/*
 * Answers registry-style key and value lookups from a settings file that is loaded on first need.
 * A lookup starts at openKey, which gets the parsed file from file() and hands it to the key;
 * queryValueInfo and readValue then work from the key alone. A failed load is kept as text, which
 * openKey turns into a result code and loadError returns.
 */
#include "platform/registry/Registry.h"

#include <QDir>
#include <QStandardPaths>

namespace brevoro::registry {

QString rootKeyName(RootKey root) {
    switch (root) {
    case RootKey::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RootKey::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return {};
}

QString Registry::defaultPath() {
    const QString fromEnv = qEnvironmentVariable("BREVORO_REGISTRY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config/brevoro/registry.reg");
}

Registry& Registry::instance() {
    static Registry registry(defaultPath());
    return registry;
}

Registry::Registry(QString path) : m_path(std::move(path)) {}

void Registry::setPath(const QString& path) {
    m_path = path;
    // Keys opened earlier share ownership of the old file, so they go on reading it after the
    // switch.
    m_loaded = false;
    m_file.reset();
    m_loadError.clear();
}

std::shared_ptr<const RegistryFile> Registry::file() const {
    if (!m_loaded) {
        // Set before the load so that a failure is remembered too: the file is not tried again
        // until setPath clears the flag.
        m_loaded = true;
        try {
            m_file = std::make_shared<const RegistryFile>(RegistryFile::load(m_path));
            m_loadError.clear();
        } catch (const RegistryParseError& e) {
            m_file.reset();
            m_loadError = QString::fromStdString(e.what());
        }
    }
    return m_file;
}

QString Registry::loadError() const {
    // Called for its side effect: the error text is only filled in by a load attempt.
    file();
    return m_loadError;
}

QString Registry::settingsFileProblem() const {
    const QString error = loadError();
    return error.isEmpty() ? QString() : QStringLiteral("The settings file cannot be read:\r\n\r\n") + error;
}

long Registry::openKey(RootKey root, const QString& subKey, quint32, RegistryKey& key) const {
    // Cleared first, so a failed open leaves the key closed.
    key = RegistryKey();
    const auto f = file();
    // A missing file is told apart by the wording RegistryFile::load puts in its message, so the
    // two must change together.
    if (!f)
        return m_loadError.contains(QStringLiteral("does not exist")) ? kErrorFileNotFound : kErrorBadDb;
    const QString path = subKey.isEmpty() ? rootKeyName(root) : rootKeyName(root) + u'\\' + subKey;
    if (!f->hasKey(path))
        return kErrorFileNotFound;
    key.m_file = f;
    key.m_path = path;
    return kErrorSuccess;
}

long Registry::queryValueInfo(const RegistryKey& key, const QString& name, ValueType& type,
                              quint32& size) const {
    if (!key.isOpen())
        return kErrorInvalidHandle;
    const auto v = key.m_file->value(key.m_path, name);
    if (!v)
        return kErrorFileNotFound;
    type = v->type;
    switch (v->type) {
    case ValueType::Sz:
    case ValueType::ExpandSz:
    case ValueType::MultiSz:
        // "abc" gives (3 + 1) * 2 = 8 bytes.
        size = quint32((v->text.size() + 1) * 2);
        break;
    case ValueType::Dword:
        size = 4;
        break;
    default:
        size = quint32(v->binary.size());
    }
    return kErrorSuccess;
}

long Registry::readValue(const RegistryKey& key, const QString& name, RegistryValue& value) const {
    if (!key.isOpen())
        return kErrorInvalidHandle;
    const auto v = key.m_file->value(key.m_path, name);
    if (!v)
        return kErrorFileNotFound;
    value = *v;
    return kErrorSuccess;
}

} // namespace brevoro::registry
