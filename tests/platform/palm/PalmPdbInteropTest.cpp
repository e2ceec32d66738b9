// Our .pdb/.prc files against the Perl module Palm::PDB: what we write it reads with the same records,
// attributes, categories and unique ids, and what it writes we read the same way.
#include "PalmTestSupport.h"

#include "platform/palm/PdbFile.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace brevoro::palm {
namespace {

bool perlModuleAvailable() {
    QProcess perl;
    perl.start("perl", {"-MPalm::PDB", "-MPalm::Raw", "-e1"});
    return perl.waitForFinished(30000) && perl.exitStatus() == QProcess::NormalExit && perl.exitCode() == 0;
}

// Runs the interop script; `input` goes to its standard input. Returns its standard output.
QString runScript(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess perl;
    perl.start("perl", QStringList{PALM_INTEROP_SCRIPT} + arguments);
    perl.write(input);
    perl.closeWriteChannel();
    const bool finished = perl.waitForFinished(30000);
    EXPECT_TRUE(finished && perl.exitCode() == 0) << perl.readAllStandardError().toStdString();
    return QString::fromUtf8(perl.readAllStandardOutput());
}

// The facts the script prints for a database, in its line format.
QString facts(const PdbFile& file) {
    QString out;
    out += "name\t" + file.name + "\n";
    out += "creator\t" + fourCCText(file.creator) + "\n";
    out += "type\t" + fourCCText(file.type) + "\n";
    out += QStringLiteral("resdb\t%1\n").arg(file.isResourceDb() ? 1 : 0);
    out += "appinfo\t" + QString::fromLatin1(file.appInfo.toHex()) + "\n";
    out += "sortinfo\t" + QString::fromLatin1(file.sortInfo.toHex()) + "\n";
    for (const PdbRecord& r : file.records) {
        // The module keeps no category for deleted or busy records (it reads those bits as "archive").
        const bool categoryKept = !(r.attributes & (recattr::Delete | recattr::Busy));
        out += QStringLiteral("record\t%1\t%2\t%3\t%4\n")
                   .arg(r.uniqueId)
                   .arg(r.attributes)
                   .arg(categoryKept ? QString::number(r.category) : QStringLiteral("-"))
                   .arg(QString::fromLatin1(r.data.toHex()));
    }
    for (const PdbResource& r : file.resources)
        out += QStringLiteral("rsrc\t%1\t%2\t%3\n")
                   .arg(fourCCText(r.type))
                   .arg(r.id)
                   .arg(QString::fromLatin1(r.data.toHex()));
    return out;
}

PdbFile recordDb() {
    PdbFile file = PdbFile::newDatabase("Charge", fourCC("Zvek"), fourCC("Data"));
    file.appInfo = QByteArray("\0\x03Unfiled\0\0\0\0\0\0\0\0\0", 18);
    file.sortInfo = QByteArray("\x01\x02", 2);
    file.addRecord(QByteArray("\0\0\0\x01"
                              "99213\0",
                              10),
                   0, 0);
    file.addRecord(QByteArray("dirty secret"), 1, recattr::Dirty | recattr::Secret);
    file.addRecord(QByteArray("category 15"), 15, 0);
    file.records.last().uniqueId = 0xABCDEF;
    file.addRecord(QByteArray("busy"), 0, recattr::Busy);
    file.addRecord(QByteArray("deleted"), 0, recattr::Delete | recattr::Dirty);
    return file;
}

class PalmPdbInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!perlModuleAvailable())
            GTEST_SKIP() << "perl with Palm::PDB (Debian package libpalm-perl) is not installed";
    }
    QTemporaryDir dir;
};

TEST_F(PalmPdbInterop, TheModuleReadsOurRecordDatabase) {
    const PdbFile file = recordDb();
    const QString path = dir.filePath("Charge.pdb");
    file.save(path);
    EXPECT_EQ(runScript({"dump", path}), facts(file));
}

TEST_F(PalmPdbInterop, TheModuleReadsOurResourceDatabase) {
    PdbFile file = PdbFile::newDatabase("Saved Preferences", fourCC("psys"), fourCC("pref"), true);
    file.setResource(fourCC("Zvek"), 3, QByteArray(31, '\x05'));
    file.setResource(fourCC("tver"), 1000, QByteArray("1.2\0", 4));
    const QString path = dir.filePath("Saved Preferences.prc");
    file.save(path);
    EXPECT_EQ(runScript({"dump", path}), facts(file));
}

TEST_F(PalmPdbInterop, WeReadWhatTheModuleWrites) {
    PdbFile expected = recordDb();
    const QString path = dir.filePath("FromPerl.pdb");
    runScript({"write", path}, facts(expected).toUtf8());

    const PdbFile parsed = PdbFile::load(path);
    EXPECT_EQ(parsed.name, expected.name);
    EXPECT_EQ(parsed.creator, expected.creator);
    EXPECT_EQ(parsed.type, expected.type);
    EXPECT_EQ(parsed.appInfo, expected.appInfo);
    EXPECT_EQ(parsed.sortInfo, expected.sortInfo);
    // The module writes the category bits of deleted and busy records as 0 (no archive bit).
    for (PdbRecord& r : expected.records) {
        if (r.attributes & (recattr::Delete | recattr::Busy))
            r.category = 0;
    }
    EXPECT_EQ(parsed.records, expected.records);
    // Its file lists as it read it, and ours writes it back the same way.
    EXPECT_EQ(runScript({"dump", path}), facts(parsed));
}

TEST_F(PalmPdbInterop, WeReadAResourceDatabaseTheModuleWrites) {
    const QByteArray input = "name\tBrevoro\ncreator\tZvek\ntype\tappl\nresdb\t1\nappinfo\t\nsortinfo\t\n"
                             "rsrc\ttver\t1\t312e3000\nrsrc\tcode\t0\t00010203\n";
    const QString path = dir.filePath("Brevoro.prc");
    runScript({"write", path}, input);
    const PdbFile parsed = PdbFile::load(path);
    EXPECT_TRUE(parsed.isResourceDb());
    EXPECT_EQ(fourCCText(parsed.type), QStringLiteral("appl"));
    ASSERT_EQ(parsed.resources.size(), 2);
    EXPECT_EQ(parsed.resources[0], (PdbResource{fourCC("tver"), 1, QByteArray("1.0\0", 4)}));
    EXPECT_EQ(parsed.resources[1], (PdbResource{fourCC("code"), 0, QByteArray("\0\1\2\3", 4)}));
}

} // namespace
} // namespace brevoro::palm
