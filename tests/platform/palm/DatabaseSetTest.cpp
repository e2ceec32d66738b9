// A set of handheld databases replaced as one, stopped part-way as a crash stops it, then recovered: the
// caller hears of a dropped set before any file of it goes, and a note of an earlier build still works.
#include "PalmTestSupport.h"

#include "platform/palm/DatabaseSet.h"
#include "platform/palm/PdbFile.h"
#include "platform/palm/RecordAdapter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace brevoro::palm {
namespace {

const QStringList Names{QStringLiteral("Patients"), QStringLiteral("Visits"), QStringLiteral("Charge")};

PdbFile database(const QString& name, const QByteArray& record) {
    PdbFile file = PdbFile::newDatabase(name, fourCC(QStringLiteral("Zvek")), fourCC(QStringLiteral("Data")));
    file.addRecord(record);
    return file;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DatabaseSetTest : public ::testing::Test {
public:
    DatabaseSetTest() {
        for (const QString& name : Names) {
            const QByteArray bytes = database(name, "old " + name.toLatin1()).serialize();
            QFile f(path(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            old.insert(name, bytes);
        }
    }
    ~DatabaseSetTest() override { databaseset::setStepObserver({}); }

    QString path(const QString& name) const { return databaseFilePath(dir.path(), name); }
    QByteArray bytesOf(const QString& name) const { return readFile(path(name)); }
    QStringList leftOver() const {
        return QDir(dir.path())
            .entryList({QStringLiteral("*.next"), QStringLiteral("*.prev"), QStringLiteral("*.note")});
    }

    // A replacement by the new set that ends at `step` as a crash ends it: nothing after it runs.
    void replaceStoppedAt(const QString& step) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            databaseset::setStepObserver([step](const QString& now) {
                if (now == step)
                    _exit(9);
            });
            QList<databaseset::Member> members;
            for (const QString& name : Names)
                members.append({name, database(name, "new " + name.toLatin1())});
            databaseset::replace(dir.path(), members, QStringLiteral("token-1"), [] {});
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "never reached " << step.toStdString();
    }

    // The handheld's user types on a database: a record added.
    void typeOn(const QString& name) {
        PdbFile file = PdbFile::load(path(name));
        file.addRecord("typed");
        file.save(path(name));
    }

    QTemporaryDir dir;
    QHash<QString, QByteArray> old;
};

const auto Committed = [](const QString& token) { return token == QStringLiteral("token-1"); };

struct Heard {
    QStringList dropped, inUse, filesThen;
};

// Stopped before its renames or between them, then typed on a database not yet renamed: the set is
// dropped. The caller hears what the set held and what the handheld keeps while every file of the set
// is still there; then the handheld holds its old files with what was typed, and nothing else is left.
struct DroppedCase {
    const char* name;
    QString stop;
    QStringList renamed;
};

class DroppedSet : public DatabaseSetTest, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(DroppedSet, TheCallerCommitsBeforeAnyFileGoesAndTheOldFilesStay) {
    replaceStoppedAt(GetParam().stop);
    typeOn(QStringLiteral("Visits"));
    const QByteArray typedVisits = bytesOf(QStringLiteral("Visits"));
    Heard heard;
    const databaseset::Recovery recovery =
        databaseset::recover(dir.path(), Committed, [&](const databaseset::Recovery& dropped) {
            for (const auto& member : dropped.dropped)
                heard.dropped << member.name + QLatin1Char(':') +
                                     QString::fromLatin1(member.contents.records.value(0).data);
            for (const auto& member : dropped.inUse)
                heard.inUse << member.name + QLatin1Char(':') +
                                   QString::number(member.contents.records.size());
            heard.filesThen = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        });
    EXPECT_EQ(recovery.kind, databaseset::Recovery::Superseded);
    // What the log names: the databases replaced before the stop, each gone back to its old copy.
    EXPECT_EQ(recovery.replaced, GetParam().renamed);
    EXPECT_EQ(recovery.putBack, GetParam().renamed);
    EXPECT_EQ(heard.dropped,
              (QStringList{QStringLiteral("Patients:new Patients"), QStringLiteral("Visits:new Visits"),
                           QStringLiteral("Charge:new Charge")}));
    EXPECT_EQ(heard.inUse, (QStringList{QStringLiteral("Patients:1"), QStringLiteral("Visits:2"),
                                        QStringLiteral("Charge:1")}));
    for (const QString& name : Names)
        EXPECT_TRUE(heard.filesThen.contains(
            QFileInfo(path(name)).fileName() +
            (GetParam().renamed.contains(name) ? QStringLiteral(".prev") : QStringLiteral(".next"))))
            << heard.filesThen.join(u' ').toStdString();
    EXPECT_EQ(bytesOf(QStringLiteral("Patients")), old.value(QStringLiteral("Patients")));
    EXPECT_EQ(bytesOf(QStringLiteral("Visits")), typedVisits);
    EXPECT_EQ(bytesOf(QStringLiteral("Charge")), old.value(QStringLiteral("Charge")));
    EXPECT_EQ(leftOver(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(DatabaseSet, DroppedSet,
                         ::testing::Values(DroppedCase{"BeforeItsRenames", QStringLiteral("committed"), {}},
                                           DroppedCase{"BetweenItsRenames",
                                                       QStringLiteral("Patients in place"),
                                                       {QStringLiteral("Patients")}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseSetTest, ADropThatFailsLeavesTheSetForTheNextTry) {
    replaceStoppedAt(QStringLiteral("committed"));
    typeOn(QStringLiteral("Charge"));
    EXPECT_THROW(
        databaseset::recover(dir.path(), Committed,
                             [](const databaseset::Recovery&) { throw std::runtime_error("database gone"); }),
        std::runtime_error);
    EXPECT_EQ(leftOver().size(), 4); // the three new files and the note
    bool heard = false;
    EXPECT_EQ(
        databaseset::recover(dir.path(), Committed, [&](const databaseset::Recovery&) { heard = true; }).kind,
        databaseset::Recovery::Superseded);
    EXPECT_TRUE(heard);
    EXPECT_EQ(leftOver(), QStringList());
}

// Stopped between its renames and typed on both halves: what was typed on the renamed database stays,
// never put back under its old copy, and so does what was typed on the one not renamed.
TEST_F(DatabaseSetTest, TypingOnBothHalvesOfAPartlyRenamedSetKeepsWhatWasTypedOnEach) {
    replaceStoppedAt(QStringLiteral("Patients in place"));
    typeOn(QStringLiteral("Patients"));
    typeOn(QStringLiteral("Visits"));
    const QByteArray typedPatients = bytesOf(QStringLiteral("Patients"));
    const QByteArray typedVisits = bytesOf(QStringLiteral("Visits"));
    const auto recovery = databaseset::recover(dir.path(), Committed, [](const databaseset::Recovery&) {});
    EXPECT_EQ(recovery.replaced, QStringList{QStringLiteral("Patients")});
    EXPECT_EQ(recovery.putBack, QStringList());
    EXPECT_EQ(bytesOf(QStringLiteral("Patients")), typedPatients);
    EXPECT_EQ(bytesOf(QStringLiteral("Visits")), typedVisits);
    EXPECT_EQ(bytesOf(QStringLiteral("Charge")), old.value(QStringLiteral("Charge")));
    EXPECT_EQ(leftOver(), QStringList());
}

// A commit whose answer was lost may have taken the set: its new files and note stay for the recovery,
// which asks the store again and finishes the set or undoes it. A commit that failed for certain leaves
// nothing of the set.
TEST_F(DatabaseSetTest, ACommitWhoseOutcomeIsUnknownLeavesTheSetForTheRecovery) {
    for (const bool took : {true, false}) {
        QList<databaseset::Member> members;
        for (const QString& name : Names)
            members.append({name, database(name, "new " + name.toLatin1())});
        EXPECT_THROW(databaseset::replace(
                         dir.path(), members, QStringLiteral("token-1"),
                         [] { throw std::runtime_error("the answer was lost"); }, {}, [] { return true; }),
                     std::runtime_error);
        EXPECT_EQ(leftOver().size(), 4); // the three new files and the note
        for (const QString& name : Names)
            EXPECT_EQ(bytesOf(name), old.value(name)) << name.toStdString();
        const auto recovery = databaseset::recover(
            dir.path(), [took](const QString& token) { return took && Committed(token); }, {});
        EXPECT_EQ(recovery.kind, took ? databaseset::Recovery::Completed : databaseset::Recovery::Undone);
        for (const QString& name : Names)
            EXPECT_EQ(PdbFile::load(path(name)).records.value(0).data,
                      (took ? "new " : "old ") + name.toLatin1());
        EXPECT_EQ(leftOver(), QStringList());
        for (const QString& name : Names) {
            QFile f(path(name));
            f.open(QIODevice::WriteOnly);
            f.write(old.value(name));
        }
    }
    EXPECT_THROW(databaseset::replace(
                     dir.path(), {{Names[0], database(Names[0], "new")}}, QStringLiteral("token-2"),
                     [] { throw std::runtime_error("refused"); }, {}, [] { return false; }),
                 std::runtime_error);
    EXPECT_EQ(leftOver(), QStringList());
}

// What was typed on a database already renamed was typed on the new set: the set is finished.
TEST_F(DatabaseSetTest, TypingOnARenamedDatabaseFinishesTheSet) {
    replaceStoppedAt(QStringLiteral("Patients in place"));
    typeOn(QStringLiteral("Patients"));
    const QByteArray typedPatients = bytesOf(QStringLiteral("Patients"));
    const auto recovery = databaseset::recover(
        dir.path(), Committed, [](const databaseset::Recovery&) { ADD_FAILURE() << "the set was dropped"; });
    EXPECT_EQ(recovery.kind, databaseset::Recovery::Completed);
    EXPECT_EQ(bytesOf(QStringLiteral("Patients")), typedPatients);
    EXPECT_EQ(PdbFile::load(path(QStringLiteral("Charge"))).records.value(0).data, QByteArray("new Charge"));
    EXPECT_EQ(leftOver(), QStringList());
}

// A HotSync of an earlier build stopped after its commit left a note that names only the fingerprints
// of the files in use: the set is finished as before.
TEST_F(DatabaseSetTest, AnEarlierBuildsNoteIsStillFinished) {
    QStringList note{QStringLiteral("token-1")};
    for (const QString& name : Names) {
        QFile next(path(name) + QStringLiteral(".next"));
        next.open(QIODevice::WriteOnly);
        next.write(database(name, "new " + name.toLatin1()).serialize());
        note << name + QLatin1Char('\t') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(old.value(name), QCryptographicHash::Sha256).toHex());
    }
    QFile noteFile(QDir(dir.path()).filePath(QStringLiteral("set-replacement.note")));
    noteFile.open(QIODevice::WriteOnly);
    noteFile.write(note.join(u'\n').toUtf8() + '\n');
    noteFile.close();
    EXPECT_EQ(databaseset::recover(dir.path(), Committed, {}).kind, databaseset::Recovery::Completed);
    for (const QString& name : Names)
        EXPECT_EQ(PdbFile::load(path(name)).records.value(0).data, "new " + name.toLatin1());
    EXPECT_EQ(leftOver(), QStringList());
}

} // namespace
} // namespace brevoro::palm
