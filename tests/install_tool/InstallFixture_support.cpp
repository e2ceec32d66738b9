/*
 * Builds an installation tree, a Palm folder with two users and a .reg file inside one temporary
 * folder, then points the process-wide registry at that file until the fixture is destroyed. Tests
 * hand installFolder() and palmRoot() to the code they exercise and read the result back through
 * queued(). Because the registry path is shared by the whole process, overlapping fixtures have to
 * be destroyed in reverse order of creation for the first path to come back.
 */
#include "InstallFixture_support.h"

#include "platform/palm/UserManager.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brevoro::test {

InstallFixture::InstallFixture(const QString& registryKey) {
    for (const char* file :
         {"All/Brevoro.prc", "All/Help.pdb", "All/Nested/Deep.pdb", "Cardiology/Cardio.pdb",
          "Pulmonology/Pulmo.pdb", "Pulmonology/Extra/Skip.pdb", "all/lower.pdb"})
        writeFile(QStringLiteral("install/Palm/Specialties/") + QString::fromLatin1(file));
    const palm::UserManager users(palmRoot());
    users.addUser(QStringLiteral("Dr Ada"));
    users.addUser(QStringLiteral("Dr Bo"));

    const QString registryPath = m_dir.filePath(QStringLiteral("registry.reg"));
    QFile reg(registryPath);
    reg.open(QIODevice::WriteOnly);
    QString escaped = installFolder();
    // A backslash starts an escape in a .reg string, so a path such as C:\a has to be written as
    // C:\\a.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    reg.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\%1]\r\n"
                             "\"InstallDir\"=\"%2\"\r\n")
                  .arg(registryKey, escaped)
                  .toUtf8());
    reg.close();
    // Read before setPath replaces it, since the destructor has no other source for the old path.
    m_previousRegistry = registry::Registry::instance().path();
    registry::Registry::instance().setPath(registryPath);
}

InstallFixture::~InstallFixture() {
    registry::Registry::instance().setPath(m_previousRegistry);
}

QString InstallFixture::installFolder() const {
    return m_dir.filePath(QStringLiteral("install"));
}

QString InstallFixture::palmRoot() const {
    return m_dir.filePath(QStringLiteral("palm"));
}

QStringList InstallFixture::queued(const QString& user) const {
    return QDir(palmRoot() + QLatin1Char('/') + user + QStringLiteral("/install"))
        .entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

void InstallFixture::writeFile(const QString& relativePath) const {
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The content is the file's own relative path, so two files at different paths differ in
    // content too.
    file.write(relativePath.toUtf8());
}

} // namespace brevoro::test
