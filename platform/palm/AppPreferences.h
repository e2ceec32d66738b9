#pragma once

#include <QByteArray>
#include <QString>

namespace brevoro::palm {

// Application preference blocks, kept where Palm OS keeps them: in the resource database
// "Saved Preferences" (or "Unsaved Preferences") of the device folder, one resource per block whose
// type is the application's creator and whose id is the preference number.
class AppPreferences {
public:
    static QString savedDatabaseName() { return QStringLiteral("Saved Preferences"); }
    static QString unsavedDatabaseName() { return QStringLiteral("Unsaved Preferences"); }

    explicit AppPreferences(const QString& deviceDir) : m_deviceDir(deviceDir) {}

    // The block of `creator` (four characters) and `id`. `saved` picks the saved preferences.
    // PalmError PreferenceNotFound when there is no such block or no preference database,
    // DamagedDatabase when the file does not parse, InvalidArgument for a creator that is not four
    // characters.
    QByteArray fetch(const QString& creator, quint16 id, bool saved = true) const;

    // Writes (adds or replaces) a block, creating the preference database when missing.
    void store(const QString& creator, quint16 id, const QByteArray& block, bool saved = true) const;

private:
    QString m_deviceDir;
};

} // namespace brevoro::palm
