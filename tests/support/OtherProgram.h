#pragma once
// Another program on the same database, as a HotSync or an sqlite3 query is: the test binary started again
// with `--open-and-close PATH` (opens the database, reads from it, closes it) or `--read PATH` (also prints
// the allergies it finds, one a line). A test that needs it starts its main() with
//     if (int code; testing::runAsOtherProgram(argc, argv, code)) return code;
// and calls testing::runOtherProgram(mode, path) where the other program should come by.

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <cstring>

namespace brevoro::testing {

// True when this run of the binary is the other program; `code` is then its exit status.
inline bool runAsOtherProgram(int argc, char** argv, int& code) {
    if (argc != 3 || (std::strcmp(argv[1], "--open-and-close") != 0 && std::strcmp(argv[1], "--read") != 0))
        return false;
    QCoreApplication app(argc, argv);
    code = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[2]));
        if (!db.open()) {
            code = 2;
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT Allergy_Desc_NV FROM lkAllergy_T ORDER BY Allergy_ID")))
                code = 3;
            while (query.next())
                if (std::strcmp(argv[1], "--read") == 0)
                    std::printf("%s\n", qPrintable(query.value(0).toString()));
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return true;
}

// Runs the other program and returns what it printed, or a text saying that it failed.
inline QString runOtherProgram(const QString& mode, const QString& path) {
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {mode, path});
    if (!other.waitForFinished(30000) || other.exitStatus() != QProcess::NormalExit || other.exitCode() != 0)
        return QStringLiteral("<the other program failed: %1>").arg(other.exitCode());
    return QString::fromLocal8Bit(other.readAllStandardOutput());
}

} // namespace brevoro::testing
