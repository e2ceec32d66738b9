// The one writer of the files that hold patients: a file is replaced whole or not at all, and every file
// and folder it makes is the owner's alone whatever the umask.
#include "common/Error.h"
#include "common/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace brevoro::ownerfile {
namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// The failure's number and description; number 0 when the step did not fail.
BrevoroError failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const BrevoroError& e) {
        return e;
    }
    return BrevoroError(0, {});
}

// Each way of writing, under a permissive umask and under none at all: a file left open to others would
// show patients to every user of the PC.
TEST(OwnerOnlyFile, FilesAndFoldersAreTheOwnersAloneWhateverTheUmask) {
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir dir;
        const mode_t before = ::umask(mask);
        const QString folder = dir.filePath(QStringLiteral("palm/Dr Smith/device"));
        makeFolder(folder);
        writeAtomically(QDir(folder).filePath(QStringLiteral("Patients.pdb")), QByteArray("whole"),
                        QStringLiteral("file"));
        writeAtomically(
            dir.filePath(QStringLiteral("report.pdf")),
            [](QIODevice& file) { return file.write("%PDF page one") > 0 && file.write(" page two") > 0; },
            QStringLiteral("report"));
        writeDurably(QDir(folder).filePath(QStringLiteral("Visits.pdb.next")), QByteArray("next"),
                     QStringLiteral("file"));
        ::umask(before);

        for (const char* made : {"palm", "palm/Dr Smith", "palm/Dr Smith/device"})
            EXPECT_EQ(modeOf(dir.filePath(QString::fromUtf8(made))), 0700u) << made;
        for (const char* written : {"palm/Dr Smith/device/Patients.pdb", "report.pdf",
                                    "palm/Dr Smith/device/Visits.pdb.next"})
            EXPECT_EQ(modeOf(dir.filePath(QString::fromUtf8(written))), 0600u) << written;
        EXPECT_EQ(readFile(dir.filePath(QStringLiteral("report.pdf"))), QByteArray("%PDF page one page two"));
        EXPECT_EQ(modeOf(dir.path()), 0700u) << "a folder that existed keeps its owner's permissions";
    }
}

// A file already there that others could read is replaced by a private one.
TEST(OwnerOnlyFile, AFileOpenToOthersIsReplacedByAPrivateOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    {
        QFile open(path);
        ASSERT_TRUE(open.open(QIODevice::WriteOnly));
        open.write("old");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    writeAtomically(path, QByteArray("new"), QStringLiteral("report"));
    EXPECT_EQ(readFile(path), QByteArray("new"));
    EXPECT_EQ(modeOf(path), 0600u);
}

// A write that fails anywhere (a full disk, a painter that gives up, a folder that is not there) leaves
// the file as it was and no temporary beside it, and says which file and why.
TEST(OwnerOnlyFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Charge.pdb"));
    writeAtomically(path, QByteArray("old"), QStringLiteral("Palm database file"));

    setWriteFault([path](const QString& written, qint64) { return written == path ? ENOSPC : 0; });
    const BrevoroError full =
        failureOf([&] { writeAtomically(path, QByteArray("new"), QStringLiteral("Palm database file")); });
    setWriteFault(nullptr);
    EXPECT_EQ(full.number(), errnum::kFileUnwritable);
    EXPECT_EQ(full.description(), QStringLiteral("The Palm database file \"%1\" cannot be written: No space "
                                                 "left on device")
                                      .arg(path));

    const BrevoroError gaveUp =
        failureOf([&] { writeAtomically(path, [](QIODevice&) { return false; }, QStringLiteral("report")); });
    EXPECT_EQ(gaveUp.number(), errnum::kFileUnwritable);

    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.pdb"));
    const BrevoroError noFolder = failureOf([&] { writeAtomically(nowhere, QByteArray("x"), QStringLiteral("file")); });
    EXPECT_EQ(noFolder.number(), errnum::kFileUnwritable);
    EXPECT_TRUE(noFolder.description().contains(nowhere)) << noFolder.description().toStdString();

    EXPECT_EQ(readFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Charge.pdb")});
}

// A file moved aside only where no file of that name is: one written there meanwhile stays as it is.
TEST(OwnerOnlyFile, AMoveIfFreeNeverReplacesAFile) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("older"));
    const QString to = dir.filePath(QStringLiteral("queued"));
    writeAtomically(from, QByteArray("older"), QStringLiteral("file"));
    writeAtomically(to, QByteArray("newer"), QStringLiteral("file"));
    EXPECT_FALSE(moveIfFree(from, to));
    EXPECT_EQ(readFile(to), QByteArray("newer"));
    EXPECT_EQ(readFile(from), QByteArray("older"));

    removeFile(to);
    EXPECT_TRUE(moveIfFree(from, to));
    EXPECT_EQ(readFile(to), QByteArray("older"));
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(failureOf([&] { moveIfFree(from, to); }).number(), errnum::kFileUnwritable)
        << "a file that is not there cannot be moved";
}

// What a writer killed before its rename leaves is removed; files that only look alike are not.
TEST(OwnerOnlyFile, TemporariesOfAKilledWriteAreRemovedAndNothingElse) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"Preference.pdb.hotsync-aB3xYz", true},
        {"set-replacement.note.hotsync-000000", true},
        {"Saved Preferences.prc.hotsync-Q1w2E3", true},
        {"Patients.pdb", false},
        {"Patients.pdb.next", false},
        {"set-replacement.note", false},
        {"Patients.pdb.backup", false},
        {"Patients.pdb.hotsync-abc", false},
        {"Patients.pdb.hotsync-abcdefg", false},
        {"notes.hotsync-ab_cde", false},
    };
    for (const auto& f : files) {
        QFile file(dir.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList expected;
    for (const auto& f : files)
        if (f.removed)
            expected << QString::fromLatin1(f.name);
    QStringList removed = removeTemporaries(dir.path());
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(f.name))), !f.removed) << f.name;
    // A finished write leaves none.
    writeAtomically(dir.filePath(QStringLiteral("Visits.pdb")), QByteArray("new"), QStringLiteral("file"));
    EXPECT_TRUE(removeTemporaries(dir.path()).isEmpty());
}

} // namespace
} // namespace brevoro::ownerfile
