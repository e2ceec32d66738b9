/*
 * Turns the text of a registry export into a lookup table of keys, each holding its values by
 * name. load reads and decodes the file and passes the text to parse, which joins continued lines,
 * checks the header and then walks the rest, filing each value under the key line last seen. A
 * line that parse cannot interpret throws, so a caller gets either the whole table or none.
 * Storing and looking up fold names to upper case in the same way, which is what lets a lookup
 * meet the stored entry.
 */
#include "platform/registry/RegistryFile.h"

#include <QFile>
#include <QStringList>

namespace brevoro::registry {

RegistryParseError::RegistryParseError(const QString& origin, int line, const QString& reason)
    // A failure of the whole file (missing, unreadable) has no line.
    : std::runtime_error((line > 0 ? QStringLiteral("%1, line %2: %3").arg(origin).arg(line).arg(reason)
                                   : QStringLiteral("%1: %2").arg(origin, reason))
                             .toStdString()),
      m_origin(origin), m_line(line), m_reason(reason) {}

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

// Reads a quoted string starting at text[pos] == '"'; returns the unescaped content and moves pos past
// the closing quote. Returns nullopt when the string is not closed.
std::optional<QString> readQuoted(const QString& text, qsizetype& pos) {
    QString out;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            if (i + 1 >= text.size())
                return std::nullopt;
            out += text.at(++i);
        } else if (c == u'"') {
            pos = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> parseHexBytes(const QString& list) {
    QByteArray bytes;
    const QString compact = QString(list).remove(u' ').remove(u'\t');
    // An empty list is valid and gives zero bytes; splitting it would yield one empty part and
    // fail.
    if (compact.isEmpty())
        return bytes;
    // A trailing or doubled comma leaves an empty part, which fails the conversion and so rejects
    // the whole list.
    for (const QString& part : compact.split(u',')) {
        bool ok = false;
        const uint b = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2)
            return std::nullopt;
        bytes.append(char(b));
    }
    return bytes;
}

QString utf16LeToString(const QByteArray& bytes) {
    QString s;
    // Low byte first: 41,00 gives 0x0041, "A". An odd last byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s += QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    // Drops the terminators stored with the text; NULs between the entries of a multi-string stay.
    while (s.endsWith(QChar(0)))
        s.chop(1);
    return s;
}

} // namespace

// Both storing and looking up go through here, so the spellings of one key must meet in one
// result: " hkcu/Software/App/ " becomes HKEY_CURRENT_USER\SOFTWARE\APP.
QString RegistryFile::normalizeKey(const QString& keyPath) {
    QString k = keyPath.trimmed().toUpper();
    k.replace(u'/', u'\\');
    while (k.endsWith(u'\\'))
        k.chop(1);
    static const QList<QPair<QString, QString>> aliases = {
        {QStringLiteral("HKCR"), QStringLiteral("HKEY_CLASSES_ROOT")},
        {QStringLiteral("HKLM"), QStringLiteral("HKEY_LOCAL_MACHINE")},
        {QStringLiteral("HKCU"), QStringLiteral("HKEY_CURRENT_USER")}};
    // The short name must be the whole path or be followed by a backslash, so a longer name that
    // merely starts with HKLM is not rewritten.
    for (const auto& [shortName, longName] : aliases)
        if (k == shortName || k.startsWith(shortName + u'\\'))
            k = longName + k.mid(shortName.size());
    return k;
}

RegistryFile RegistryFile::parse(const QString& input, const QString& origin) {
    RegistryFile file;
    QString text = input;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Export files continue long hex lists with a trailing backslash; join those lines first, keeping
    // line numbers for messages.
    const QStringList raw = text.split(u'\n');
    QList<QPair<int, QString>> lines;
    for (int i = 0; i < raw.size(); ++i) {
        QString line = raw[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int lineNo = i + 1;
        while (line.endsWith(u'\\') && line.contains(QStringLiteral("hex")) && i + 1 < raw.size()) {
            line.chop(1);
            QString next = raw[++i];
            if (next.endsWith(u'\r'))
                next.chop(1);
            // The indent of the next line is dropped, but its own trailing backslash survives the
            // trim, so the loop sees that the list goes on.
            line += next.trimmed();
        }
        lines.append({lineNo, line});
    }

    int first = 0;
    while (first < lines.size() && lines[first].second.trimmed().isEmpty())
        ++first;
    if (first >= lines.size() || lines[first].second.trimmed() != kHeader)
        throw RegistryParseError(origin, first < lines.size() ? lines[first].first : 1,
                                 QStringLiteral("the file does not start with \"%1\"").arg(kHeader));

    QString currentKey;
    for (int i = first + 1; i < lines.size(); ++i) {
        const int lineNo = lines[i].first;
        const QString line = lines[i].second.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                throw RegistryParseError(origin, lineNo, QStringLiteral("a key line must end with ']'"));
            QString key = line.mid(1, line.size() - 2);
            if (key.startsWith(u'-')) { // a deletion entry removes the key
                file.m_keys.remove(normalizeKey(key.mid(1)));
                // With no current key, a value line that follows a deletion entry is an error
                // until the next key line.
                currentKey.clear();
                continue;
            }
            currentKey = normalizeKey(key);
            if (currentKey.isEmpty())
                throw RegistryParseError(origin, lineNo, QStringLiteral("empty key name"));
            // operator[] creates the entry, so a key without values still exists for hasKey, and a
            // key listed twice keeps the values of its first section.
            file.m_keys[currentKey];
            continue;
        }
        if (currentKey.isEmpty())
            throw RegistryParseError(origin, lineNo, QStringLiteral("a value appears before any key"));

        QString name;
        qsizetype pos = 0;
        if (line.startsWith(u'@')) {
            // '@' stands for the key's default value, which is stored under the empty name.
            pos = 1;
        } else if (line.startsWith(u'"')) {
            const auto quoted = readQuoted(line, pos);
            if (!quoted)
                throw RegistryParseError(origin, lineNo, QStringLiteral("unterminated value name"));
            name = *quoted;
        } else {
            throw RegistryParseError(origin, lineNo, QStringLiteral("expected a quoted value name"));
        }
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos >= line.size() || line.at(pos) != u'=')
            throw RegistryParseError(origin, lineNo, QStringLiteral("expected '=' after the value name"));
        ++pos;
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        const QString data = line.mid(pos);

        RegistryValue value;
        if (data.startsWith(u'"')) {
            qsizetype p = 0;
            const auto quoted = readQuoted(data, p);
            if (!quoted || !data.mid(p).trimmed().isEmpty())
                throw RegistryParseError(origin, lineNo, QStringLiteral("badly quoted text value"));
            value.type = ValueType::Sz;
            value.text = *quoted;
        } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const QString digits = data.mid(6).trimmed();
            value.dword = digits.toUInt(&ok, 16);
            // The length is checked as well as the value: 000000001 fits in 32 bits but has nine
            // digits and is refused.
            if (!ok || digits.size() > 8)
                throw RegistryParseError(origin, lineNo, QStringLiteral("a dword needs up to 8 hex digits"));
            value.type = ValueType::Dword;
        } else if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
            const qsizetype colon = data.indexOf(u':');
            if (colon < 0)
                throw RegistryParseError(origin, lineNo, QStringLiteral("a hex value needs ':'"));
            const QString kind = data.left(colon).toLower();
            const auto bytes = parseHexBytes(data.mid(colon + 1));
            if (!bytes)
                throw RegistryParseError(origin, lineNo, QStringLiteral("bad hex byte list"));
            // Kept for every hex kind, so text and dword values written this way carry their raw
            // bytes too.
            value.binary = *bytes;
            if (kind == QStringLiteral("hex")) {
                value.type = ValueType::Binary;
            } else if (kind == QStringLiteral("hex(2)")) {
                value.type = ValueType::ExpandSz;
                value.text = utf16LeToString(*bytes);
            } else if (kind == QStringLiteral("hex(7)")) {
                value.type = ValueType::MultiSz;
                value.text = utf16LeToString(*bytes);
            } else if (kind == QStringLiteral("hex(4)") && bytes->size() == 4) {
                value.type = ValueType::Dword;
                // Least significant byte first: 01,02,00,00 gives 0x00000201, or 513. A hex(4) of
                // another length ends up as Binary below.
                value.dword = quint32(uchar((*bytes)[0])) | quint32(uchar((*bytes)[1])) << 8 |
                              quint32(uchar((*bytes)[2])) << 16 | quint32(uchar((*bytes)[3])) << 24;
            } else {
                value.type = ValueType::Binary;
            }
        } else if (data == u'-') {
            file.m_keys[currentKey].remove(name.toUpper());
            continue;
        } else {
            throw RegistryParseError(origin, lineNo, QStringLiteral("unknown value data \"%1\"").arg(data));
        }
        // A name met again replaces the earlier value, so the last line in the file wins.
        file.m_keys[currentKey].insert(name.toUpper(), value);
    }
    return file;
}

RegistryFile RegistryFile::load(const QString& path) {
    QFile f(path);
    // Missing is checked apart from unreadable because Registry::openKey gives the two different
    // result codes.
    if (!f.exists())
        throw RegistryParseError(path, 0, QStringLiteral("the settings file does not exist"));
    if (!f.open(QIODevice::ReadOnly))
        throw RegistryParseError(path, 0,
                                 QStringLiteral("the settings file cannot be read: %1").arg(f.errorString()));
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) // the editor's own exports are UTF-16LE
        text = utf16LeToString(bytes.mid(2));
    else
        text = QString::fromUtf8(bytes);
    return parse(text, path);
}

bool RegistryFile::hasKey(const QString& keyPath) const {
    return m_keys.contains(normalizeKey(keyPath));
}

std::optional<RegistryValue> RegistryFile::value(const QString& keyPath, const QString& name) const {
    const auto key = m_keys.constFind(normalizeKey(keyPath));
    // A missing key and a missing value give the same empty result; hasKey tells them apart.
    if (key == m_keys.constEnd())
        return std::nullopt;
    const auto v = key->constFind(name.toUpper());
    if (v == key->constEnd())
        return std::nullopt;
    return *v;
}

} // namespace brevoro::registry
