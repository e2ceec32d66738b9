#pragma once

#include "conduit/data/DE1.h"
#include "support/FixtureDb.h"

#include <QFile>
#include <QString>

#include <memory>

namespace brevoro::conduit::test {

// A fixture database with DE1's connection open on it.
struct OpenDe1 {
    explicit OpenDe1(brevoro::test::FixtureDb::Content content = brevoro::test::FixtureDb::SchemaOnly,
                     bool upgraded = true)
        : db(content, upgraded), de(QStringLiteral("de1-test")) {
        de.dbconnBrevoro().open(db.path());
    }
    QString scalar(const QString& sql) const { return db.scalar(sql); }

    brevoro::test::FixtureDb db;
    DE1 de;
};

// Writes a registry file with the given lines under [HKEY_CLASSES_ROOT\Brevoro] and returns its path.
inline QString writeBrevoroKey(const QString& folder, const QString& lines) {
    const QString path = folder + QStringLiteral("/registry.reg");
    QFile f(path);
    // As an installation writes it: the owner's alone (a password in it is used only then).
    f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Brevoro]\r\n") +
             lines)
                .toUtf8());
    return path;
}

inline QString registryText(const QString& text) {
    QString escaped = text;
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return QStringLiteral("\"") + escaped + QStringLiteral("\"");
}

} // namespace brevoro::conduit::test
