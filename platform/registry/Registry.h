#pragma once

#include "platform/registry/RegistryFile.h"

#include <QString>

#include <memory>
#include <optional>

namespace brevoro::registry {

// Result codes with the registry API's numbers, so callers' messages and tests read as before.
constexpr long kErrorSuccess = 0;
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorMoreData = 234;
constexpr long kErrorBadDb = 1009; // the settings file itself is damaged

constexpr quint32 kKeyRead = 0x20019;
constexpr quint32 kKeyAllAccess = 0x3F;

enum class RootKey { ClassesRoot, CurrentUser, LocalMachine };

// An open key: a name into the settings file that was loaded when the key was opened.
class RegistryKey {
public:
    RegistryKey() = default;
    bool isOpen() const { return static_cast<bool>(m_file); }
    QString path() const { return m_path; }

private:
    friend class Registry;
    std::shared_ptr<const RegistryFile> m_file;
    QString m_path;
};

// The registry stand-in: a read-only view of one export-format file. The system never writes it.
class Registry {
public:
    // $BREVORO_REGISTRY, else ~/.config/brevoro/registry.reg
    static QString defaultPath();

    // The process-wide registry, read from defaultPath() on first use.
    static Registry& instance();

    explicit Registry(QString path);

    QString path() const { return m_path; }
    // Re-reads the file on the next open (tests and the demo switch files).
    void setPath(const QString& path);

    // Why the file could not be used, or empty when it was read.
    QString loadError() const;
    // What both programs tell the user of a settings file that cannot be used (missing or damaged): the
    // file, the line and the reason. Empty when it was read.
    QString settingsFileProblem() const;

    long openKey(RootKey root, const QString& subKey, quint32 access, RegistryKey& key) const;
    // The type and the size in bytes that a read would fill (text: UTF-16 characters with the NUL).
    long queryValueInfo(const RegistryKey& key, const QString& name, ValueType& type, quint32& size) const;
    long readValue(const RegistryKey& key, const QString& name, RegistryValue& value) const;
    void closeKey(RegistryKey& key) const { key = RegistryKey(); }

private:
    std::shared_ptr<const RegistryFile> file() const;

    QString m_path;
    mutable std::shared_ptr<const RegistryFile> m_file;
    mutable QString m_loadError;
    mutable bool m_loaded = false;
};

QString rootKeyName(RootKey root);

} // namespace brevoro::registry
