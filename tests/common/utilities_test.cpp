/*
 * Checks registry reading, small text helpers and the launching of files. The registry tests write
 * a .reg file into a temporary folder, load it through makeRegistry and compare the low-level
 * QueryValueEx with the two readers that return plain text. The launching tests swap the
 * process-wide shell services for recorders, so no real program starts, and put them back
 * afterwards.
 */
#include "common/Utilities.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace brevoro;
using namespace brevoro::registry;

namespace {
// The body lands under HKEY_CLASSES_ROOT\Brevoro, so lookups must use ClassesRoot and "Brevoro".
// The file lives in dir, which callers declare before the registry so that it is destroyed after
// it.
Registry makeRegistry(const QTemporaryDir& dir, const QString& body) {
    const QString path = dir.filePath(QStringLiteral("r.reg"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\Brevoro]\n" + body).toUtf8());
    f.close();
    return Registry(path);
}
} // namespace

// Text comes back with its closing NUL, so "/x.db" reads as 6 characters. A type that is neither
// plain text nor a number gives -1, and a missing name gives 2.
TEST(QueryValueEx, TextKeepsItsNulNumbersAreNumbersOthersAreMinusOne) {
    QTemporaryDir dir;
    const Registry reg =
        makeRegistry(dir, QStringLiteral("\"Database\"=\"/x.db\"\n\"N\"=dword:00000001\n"
                                         "\"E\"=hex(2):41,00,00,00\n\"Empty\"=\"\"\n\"One\"=\"x\"\n"));
    RegistryKey key;
    ASSERT_EQ(reg.openKey(RootKey::ClassesRoot, QStringLiteral("Brevoro"), kKeyRead, key), 0);

    QVariant value = QStringLiteral("unchanged");
    EXPECT_EQ(QueryValueEx(key, QStringLiteral("Database"), value, reg), 0);
    EXPECT_EQ(value.toString(), QStringLiteral("/x.db") + QChar(0));

    EXPECT_EQ(QueryValueEx(key, QStringLiteral("N"), value, reg), 0);
    EXPECT_EQ(value.typeId(), QMetaType::Int);
    EXPECT_EQ(value.toInt(), 1);

    // The number read before replaced the text, so the marker is set again to show that neither
    // failure below touches the caller's value.
    value = QStringLiteral("unchanged");
    EXPECT_EQ(QueryValueEx(key, QStringLiteral("E"), value, reg), -1);
    EXPECT_EQ(value.toString(), QStringLiteral("unchanged"));
    EXPECT_EQ(QueryValueEx(key, QStringLiteral("Missing"), value, reg), 2);
    EXPECT_EQ(value.toString(), QStringLiteral("unchanged"));

    // The start-up's reading drops the last character: a value read as one character (an empty text
    // with its NUL) becomes empty; a one-letter text stays.
    EXPECT_EQ(QueryValueEx(key, QStringLiteral("Empty"), value, reg), 0);
    EXPECT_EQ(value.toString().size(), 1);
    EXPECT_EQ(readRegistryText(RootKey::ClassesRoot, QStringLiteral("Brevoro"), QStringLiteral("Empty"), reg),
              QString());
    EXPECT_EQ(readRegistryText(RootKey::ClassesRoot, QStringLiteral("Brevoro"), QStringLiteral("One"), reg),
              QStringLiteral("x"));
    EXPECT_EQ(
        readRegistryText(RootKey::ClassesRoot, QStringLiteral("Brevoro"), QStringLiteral("Database"), reg),
        QStringLiteral("/x.db"));
    EXPECT_EQ(readRegistryText(RootKey::ClassesRoot, QStringLiteral("Gone"), QStringLiteral("Database"), reg),
              QString());
}

// Unlike QueryValueEx, a failed read here empties the output: the second call wipes the
// "/opt/brevoro" left by the first.
TEST(ReadRegistryValue, ReadsTextOrReportsFalse) {
    QTemporaryDir dir;
    const Registry reg = makeRegistry(dir, QStringLiteral("\"InstallDir\"=\"/opt/brevoro\"\n"));
    QString out = QStringLiteral("x");
    EXPECT_TRUE(ReadRegistryValue(RootKey::ClassesRoot, QStringLiteral("Brevoro"),
                                  QStringLiteral("InstallDir"), out, reg));
    EXPECT_EQ(out, QStringLiteral("/opt/brevoro"));
    EXPECT_FALSE(
        ReadRegistryValue(RootKey::ClassesRoot, QStringLiteral("Brevoro"), QStringLiteral("Nope"), out, reg));
    EXPECT_EQ(out, QString());
}

// The cut falls at the first NUL, so a leading NUL leaves nothing and "ab", NUL, "c" leaves "ab".
// The folder's closing slash lets a file name be appended directly.
TEST(SmallProcedures, TrimAtNullAndTempFolder) {
    EXPECT_EQ(TrimAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(TrimAtNull(QString(QChar(0)) + QStringLiteral("abc")), QString());
    EXPECT_EQ(TrimAtNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")), QStringLiteral("ab"));
    EXPECT_TRUE(GetTempFolder().endsWith(u'/'));
    EXPECT_EQ(DateNow().size(), 10);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before the replacements go in, as this copy is the only way back to the real
        // services.
        saved = shellServices();
        shellServices().associatedProgram = [this](const QString& f) {
            return f.endsWith(QStringLiteral(".pdf")) ? QStringLiteral("/usr/bin/viewer") : QString();
        };
        shellServices().startDetached = [this](const QString& p, const QStringList& a) {
            // Arguments are joined with a bar, so a path wrongly split at a space would show up as
            // two parts.
            started.append(p + u' ' + a.join(u'|'));
            return true;
        };
        shellServices().openWith = [this](const QString& f) { openedWith.append(f); };
    }
    // The recorders hold a pointer to this fixture, so leaving them installed would let later
    // calls reach a destroyed object.
    void TearDown() override { shellServices() = saved; }
    ShellServices saved;
    QStringList started;
    QStringList openedWith;
    QTemporaryDir dir;
};

TEST_F(ShellTest, ResultCodesFollowTheFile) {
    // The temporary QFile creates an empty file and closes it at once; only its existence and its
    // ending matter here.
    QFile(dir.filePath(QStringLiteral("a.pdf"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("b.zzz"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(RunShellExecute(QStringLiteral("Open"), dir.filePath(QStringLiteral("a.pdf")), {}, {}, 1), 0);
    ASSERT_EQ(started.size(), 1);
    // The file travels as one argument, whatever characters its name holds.
    EXPECT_EQ(started[0], QStringLiteral("/usr/bin/viewer ") + dir.filePath(QStringLiteral("a.pdf")));

    // No program is associated with .zzz, so the file goes to openWith and the result is -1.
    EXPECT_EQ(RunShellExecute(QStringLiteral("Open"), dir.filePath(QStringLiteral("b.zzz")), {}, {}, 1), -1);
    EXPECT_EQ(openedWith, QStringList{dir.filePath(QStringLiteral("b.zzz"))});

    // A file missing from an existing folder gives -2, but a missing folder gives 0, so 0 alone
    // does not prove that anything was opened.
    EXPECT_EQ(RunShellExecute(QStringLiteral("Open"), dir.filePath(QStringLiteral("gone.pdf")), {}, {}, 1),
              -2);
    EXPECT_EQ(
        RunShellExecute(QStringLiteral("Open"), dir.filePath(QStringLiteral("no/such/dir/x.pdf")), {}, {}, 1),
        0);
}
