#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

namespace brevoro::registry {

// Value types as the registry numbers them; only these appear in export files we read.
enum class ValueType : quint32 { None = 0, Sz = 1, ExpandSz = 2, Binary = 3, Dword = 4, MultiSz = 7 };

struct RegistryValue {
    ValueType type = ValueType::None;
    QString text;      // Sz, ExpandSz, MultiSz (entries joined by NUL)
    quint32 dword = 0; // Dword
    QByteArray binary; // Binary and the raw bytes of hex(n) values
};

class RegistryParseError : public std::runtime_error {
public:
    RegistryParseError(const QString& origin, int line, const QString& reason);
    QString origin() const { return m_origin; }
    int line() const { return m_line; }
    QString reason() const { return m_reason; }

private:
    QString m_origin;
    int m_line;
    QString m_reason;
};

// The contents of a file in the registry editor's export format ("Windows Registry Editor Version 5.00").
// Key paths and value names compare without regard to case, as the registry does.
class RegistryFile {
public:
    static RegistryFile parse(const QString& text, const QString& origin);
    static RegistryFile load(const QString& path); // throws RegistryParseError (also for an unreadable file)

    bool hasKey(const QString& keyPath) const;
    std::optional<RegistryValue> value(const QString& keyPath, const QString& name) const;

private:
    static QString normalizeKey(const QString& keyPath);
    QHash<QString, QHash<QString, RegistryValue>> m_keys;
};

} // namespace brevoro::registry
