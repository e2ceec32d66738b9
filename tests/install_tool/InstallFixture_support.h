#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace brevoro::test {

// An installation folder and a Palm folder in a temporary folder:
//   install/Palm/Specialties/All/        Brevoro.prc, Help.pdb, Nested/Deep.pdb
//   install/Palm/Specialties/Cardiology/ Cardio.pdb
//   install/Palm/Specialties/Pulmonology/Pulmo.pdb, Extra/Skip.pdb
//   install/Palm/Specialties/all/        lower.pdb   (a specialty, not the application folder)
//   palm/Dr Ada/, palm/Dr Bo/            two HotSync users
// and a registry file naming the installation folder (the process-wide registry points at it while
// the fixture lives).
class InstallFixture {
public:
    explicit InstallFixture(const QString& registryKey = QStringLiteral("Brevoro"));
    ~InstallFixture();

    QString installFolder() const;
    QString palmRoot() const;
    // The names of the files in a user's install queue, sorted.
    QStringList queued(const QString& user) const;
    void writeFile(const QString& relativePath) const;

private:
    QTemporaryDir m_dir;
    QString m_previousRegistry;
};

} // namespace brevoro::test
