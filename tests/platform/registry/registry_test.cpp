/*
 * Checks how exported registry text is read, at two levels. RegistryFile::parse takes text
 * directly and throws an error carrying the line number when it is damaged. Registry takes a path,
 * and its calls answer with result codes, keeping the details of a bad file for loadError and
 * settingsFileProblem. A key must be opened successfully before values can be queried through it.
 * Most tests share one sample text, written to a temporary folder where a real file is needed.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace brevoro::registry;

namespace {

// Holds one value of each kind the tests read. The escapes are doubled for C++: in the file itself
// the path reads C:\\Data\\My \"best\" file.db, and parsing has to undo that remaining level.
const QString kSample = QStringLiteral("Windows Registry Editor Version 5.00\r\n"
                                       "\r\n"
                                       "[HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro]\r\n"
                                       "\"MobilePlatform\"=\"palm\"\r\n"
                                       "\r\n"
                                       "[HKEY_CLASSES_ROOT\\Brevoro]\r\n"
                                       "\"Database\"=\"C:\\\\Data\\\\My \\\"best\\\" file.db\"\r\n"
                                       "\"SyncAllActivePatients\"=dword:ffffffff\r\n"
                                       "\"Raw\"=hex:01,02,ff\r\n"
                                       "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                                       "@=\"default\"\r\n");

// The file name is fixed, so a second call with the same folder overwrites the first file. The
// file is closed on return, which puts the content on disk before the caller opens the path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

TEST(RegistryFile, ReadsTextDwordHexAndEscapes) {
    const RegistryFile file = RegistryFile::parse(kSample, QStringLiteral("sample"));
    EXPECT_EQ(file.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("Database"))->text,
              QStringLiteral("C:\\Data\\My \"best\" file.db"));
    const auto dword =
        file.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("SyncAllActivePatients"));
    EXPECT_EQ(dword->type, ValueType::Dword);
    // The value is compared as unsigned: dword:ffffffff is 4294967295 here, not -1.
    EXPECT_EQ(dword->dword, 0xFFFFFFFFu);
    // HKCR is the short form of HKEY_CLASSES_ROOT and must lead to the same key.
    EXPECT_EQ(file.value(QStringLiteral("HKCR\\Brevoro"), QStringLiteral("Raw"))->binary,
              QByteArray("\x01\x02\xff", 3));
    const auto expand = file.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("Expand"));
    EXPECT_EQ(expand->type, ValueType::ExpandSz);
    // hex(2) carries UTF-16 text, low byte first: 25,00 41,00 25,00 gives %A%, and the closing
    // 00,00 is not part of the result. The variable between the percent signs stays unexpanded.
    EXPECT_EQ(expand->text, QStringLiteral("%A%"));
    // An empty name asks for the key's default value, written as @ in the file.
    EXPECT_EQ(file.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QString())->text,
              QStringLiteral("default"));
}

TEST(RegistryFile, KeysAndNamesIgnoreCase) {
    const RegistryFile file = RegistryFile::parse(kSample, QStringLiteral("sample"));
    EXPECT_TRUE(file.value(QStringLiteral("hkey_local_machine\\SOFTWARE\\trelwick\\brevoro"),
                           QStringLiteral("mobileplatform")));
    EXPECT_FALSE(file.value(QStringLiteral("HKEY_CLASSES_ROOT\\Brevoro"), QStringLiteral("Missing")));
}

TEST(RegistryFile, DamagedFilesNameTheLine) {
    struct Case {
        const char* text;
        int line;
    };
    // In order: another header, a value before any key, a key without its closing bracket, a text
    // without its closing quote, nine digits where a dword holds eight, hex that is not hex, and a
    // name without quotes.
    const Case cases[] = {
        {"REGEDIT4\n[HKEY_CLASSES_ROOT\\Brevoro]\n", 1},
        {"Windows Registry Editor Version 5.00\n\"Database\"=\"x\"\n", 2},
        {"Windows Registry Editor Version 5.00\n[HKEY_CLASSES_ROOT\\Brevoro\n", 2},
        {"Windows Registry Editor Version 5.00\n[HKEY_CLASSES_ROOT\\Brevoro]\n\"Database\"=\"unterminated\n",
         3},
        {"Windows Registry Editor Version 5.00\n[HKEY_CLASSES_ROOT\\Brevoro]\n\"N\"=dword:123456789\n", 3},
        {"Windows Registry Editor Version 5.00\n[HKEY_CLASSES_ROOT\\Brevoro]\n\"N\"=hex:zz\n", 3},
        {"Windows Registry Editor Version 5.00\n[HKEY_CLASSES_ROOT\\Brevoro]\nDatabase=x\n", 3},
    };
    for (const Case& c : cases) {
        try {
            RegistryFile::parse(QString::fromUtf8(c.text), QStringLiteral("bad.reg"));
            // Reached only when parse accepts the damaged text; the loop goes on, so one run shows
            // each case that fails.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RegistryParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            // The message begins with the name handed to parse, so a user can tell which file is
            // meant.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("bad.reg, line"))) << e.what();
        }
    }
}

TEST(Registry, OpenAndQueryReportCodesNotExceptions) {
    QTemporaryDir dir;
    Registry reg(writeFile(dir, kSample.toUtf8()));
    RegistryKey key;
    EXPECT_EQ(reg.openKey(RootKey::ClassesRoot, QStringLiteral("Brevoro"), kKeyRead, key), kErrorSuccess);
    ValueType type{};
    quint32 size = 0;
    EXPECT_EQ(reg.queryValueInfo(key, QStringLiteral("SyncAllActivePatients"), type, size), kErrorSuccess);
    EXPECT_EQ(type, ValueType::Dword);
    EXPECT_EQ(reg.queryValueInfo(key, QStringLiteral("Nope"), type, size), kErrorFileNotFound);

    RegistryKey missing;
    EXPECT_EQ(reg.openKey(RootKey::ClassesRoot, QStringLiteral("Veslano"), kKeyRead, missing),
              kErrorFileNotFound);
    EXPECT_FALSE(missing.isOpen());
    // A failed open leaves the key closed, and a query through it reports an invalid handle, which
    // keeps it apart from a value that is not there.
    EXPECT_EQ(reg.queryValueInfo(missing, QStringLiteral("Database"), type, size), kErrorInvalidHandle);
}

TEST(Registry, MissingAndDamagedFilesAreDistinguished) {
    QTemporaryDir dir;
    // Constructing a Registry on a missing file does not throw; the problem first shows as the
    // code from openKey, the same one as for a missing key.
    Registry absent(dir.filePath(QStringLiteral("none.reg")));
    RegistryKey key;
    EXPECT_EQ(absent.openKey(RootKey::ClassesRoot, QStringLiteral("Brevoro"), kKeyRead, key),
              kErrorFileNotFound);

    Registry damaged(writeFile(dir, "not a registry file"));
    // A file that exists but cannot be parsed has its own code, and the line at fault is available
    // from loadError.
    EXPECT_EQ(damaged.openKey(RootKey::ClassesRoot, QStringLiteral("Brevoro"), kKeyRead, key), kErrorBadDb);
    EXPECT_TRUE(damaged.loadError().contains(QStringLiteral("line 1")));
}

TEST(Registry, SettingsFileProblemNamesTheFileTheLineAndTheReason) {
    QTemporaryDir dir;
    const QString absentPath = dir.filePath(QStringLiteral("none.reg"));
    EXPECT_EQ(Registry(absentPath).settingsFileProblem(),
              QStringLiteral("The settings file cannot be read:\r\n\r\n%1: the settings file does not exist").arg(absentPath));
    // Both later checks use the same path, so each Registry is built and asked before the next
    // write replaces its file.
    const QString damagedPath = writeFile(dir, "Windows Registry Editor Version 5.00\n[HKEY_CLASSES_ROOT\\Brevoro\n");
    EXPECT_EQ(Registry(damagedPath).settingsFileProblem(),
              QStringLiteral("The settings file cannot be read:\r\n\r\n%1, line 2: a key line must end with ']'").arg(damagedPath));
    // An empty text means that the settings file was read without a problem.
    EXPECT_EQ(Registry(writeFile(dir, kSample.toUtf8())).settingsFileProblem(), QString());
}

TEST(Registry, ReadsUtf16ExportsWithBom) {
    QTemporaryDir dir;
    // FF FE is the byte order mark of little-endian UTF-16. The length is passed so that exactly
    // these two bytes are taken.
    QByteArray utf16("\xFF\xFE", 2);
    // Each character is written low byte first, so the W of the header, 0x0057, becomes 57 00.
    for (QChar c : kSample)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    Registry reg(writeFile(dir, utf16));
    RegistryKey key;
    // Fatal on failure, because reading a value through a key that did not open would only add a
    // misleading second error.
    ASSERT_EQ(
        reg.openKey(RootKey::LocalMachine, QStringLiteral("Software\\Trelwick\\Brevoro"), kKeyRead, key),
        kErrorSuccess);
    RegistryValue v;
    ASSERT_EQ(reg.readValue(key, QStringLiteral("MobilePlatform"), v), kErrorSuccess);
    EXPECT_EQ(v.text, QStringLiteral("palm"));
}
