#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace brevoro::test {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs one of the built programs on a registry file and a Palm folder of the test's own, with the
// conduit library of this build.
inline ProgramRun runProgram(const QString& program, const QStringList& args, const QString& registry,
                             const QString& palmRoot) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BREVORO_REGISTRY"), registry);
    env.insert(QStringLiteral("BREVORO_PALM_ROOT"), palmRoot);
    env.insert(QStringLiteral("BREVORO_CONDUIT"), QStringLiteral(CONDUIT_LIBRARY));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace brevoro::test
