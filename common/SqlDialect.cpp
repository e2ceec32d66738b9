#include "common/SqlDialect.h"

#include "common/DatabaseAddress.h"
#include "common/Schema.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace brevoro::dialect {

namespace {

const QString kHiddenRowId = QStringLiteral("rowid BIGINT GENERATED ALWAYS AS IDENTITY");

// A statement cut into its code and its quoted parts ('text', "name"); only code is translated.
struct Piece {
    QString text;
    bool quoted = false;
};

QList<Piece> cut(const QString& sql) {
    QList<Piece> pieces;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (quote.isNull()) {
            if (c == u'\'' || c == u'"') {
                if (!current.isEmpty())
                    pieces.append({current, false});
                current = c;
                quote = c;
            } else {
                current += c;
            }
            continue;
        }
        current += c;
        if (c == quote) {
            // A doubled quote stays inside.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                current += sql[++i];
                continue;
            }
            pieces.append({current, true});
            current.clear();
            quote = QChar();
        }
    }
    if (!current.isEmpty())
        pieces.append({current, !quote.isNull()});
    return pieces;
}

// The statement with every quoted part replaced by a mark of its own ("\x01<n>\x01"), so that the
// translations below see code only; restore() puts the quoted parts back.
struct Masked {
    QString code;
    QStringList quoted;
    QString restore() const {
        QString out;
        out.reserve(code.size());
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (code[i] != QChar(1)) {
                out += code[i];
                continue;
            }
            const qsizetype end = code.indexOf(QChar(1), i + 1);
            out += quoted[code.mid(i + 1, end - i - 1).toInt()];
            i = end;
        }
        return out;
    }
};

Masked mask(const QString& sql) {
    // A quoted plain name is the name as the schema statements wrote it unquoted; the server folds those.
    static const QRegularExpression plainName(QStringLiteral("^\"[A-Za-z_][A-Za-z0-9_]*\"$"));
    Masked m;
    for (const Piece& p : cut(sql)) {
        if (!p.quoted) {
            m.code += p.text;
        } else if (plainName.match(p.text).hasMatch()) {
            m.code += p.text.mid(1, p.text.size() - 2);
        } else {
            m.code += QChar(1) + QString::number(m.quoted.size()) + QChar(1);
            m.quoted.append(p.text);
        }
    }
    return m;
}

QRegularExpression words(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

bool isSchemaStatement(const QString& code) {
    static const QRegularExpression re = words(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"));
    return re.match(code).hasMatch();
}

bool isPreparable(const QString& code) {
    static const QRegularExpression re =
        words(QStringLiteral("^\\s*\\(?\\s*(SELECT|INSERT|UPDATE|DELETE|VALUES|WITH)\\b"));
    return re.match(code).hasMatch();
}

// The keys of the tables that statements created in this process, beside the schema description's.
QMutex keysMutex;
QHash<QString, QString>& createdKeys() {
    static QHash<QString, QString> keys;
    return keys;
}

QString keyOf(const QString& table) {
    if (const schema::Table* t = schema::table(table))
        return t->key;
    QMutexLocker lock(&keysMutex);
    return createdKeys().value(table.toLower());
}

// SQLite sorts Null before every value, the server after: every ORDER BY term and every index column is
// told where SQLite puts Null (NULLS FIRST ascending, NULLS LAST descending), so a list shows its rows in
// the same order on both engines and the server's indexes keep serving the orders statements ask for.
// The own key of a table the statement names is never Null and stays as written, on the key's own index.
QSet<QString> keysOfNamedTables(const QString& code) {
    QSet<QString> keys{QStringLiteral("rowid")};
    static const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto it = identifier.globalMatch(code); it.hasNext();)
        if (const QString key = keyOf(it.next().captured(0)); !key.isEmpty())
            keys.insert(key.toLower());
    return keys;
}

QString withSqliteNullOrder(const QString& term, const QSet<QString>& keys) {
    static const QRegularExpression nulls = words(QStringLiteral("\\bNULLS\\s+(FIRST|LAST)\\s*$"));
    static const QRegularExpression direction = words(QStringLiteral("\\s+(ASC|DESC)\\s*$"));
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty() || nulls.match(trimmed).hasMatch())
        return term;
    const auto dir = direction.match(trimmed);
    const QString expression = dir.hasMatch() ? trimmed.left(dir.capturedStart()) : trimmed;
    if (keys.contains(expression.section(u'.', -1).trimmed().toLower()))
        return term;
    const bool descending = dir.hasMatch() && dir.captured(1).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
    qsizetype end = term.size();
    while (end > 0 && term[end - 1].isSpace())
        --end;
    return term.left(end) + (descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST")) +
           term.mid(end);
}

// Rewrites the comma-separated terms that start at `from`, up to the end of their list (a closing
// parenthesis, a clause that follows an ORDER BY, or the statement's end).
void orderTerms(QString& code, qsizetype from, const QSet<QString>& keys) {
    static const QRegularExpression listEnd =
        words(QStringLiteral("^(LIMIT|OFFSET|UNION|EXCEPT|INTERSECT|ROWS|RANGE|GROUPS|FOR)\\b"));
    int depth = 0;
    qsizetype termStart = from;
    qsizetype i = from;
    auto closeTerm = [&](qsizetype at) {
        const QString rewritten = withSqliteNullOrder(code.mid(termStart, at - termStart), keys);
        code.replace(termStart, at - termStart, rewritten);
        return termStart + rewritten.size();
    };
    for (; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth-- == 0)
                break;
        } else if (depth == 0 && c == u',') {
            i = closeTerm(i);
            termStart = i + 1;
        } else if (depth == 0 && c == u';') {
            break;
        } else if (depth == 0 && c.isLetter() && (i == 0 || !(code[i - 1].isLetterOrNumber() || code[i - 1] == u'_')) &&
                   listEnd.match(QStringView(code).mid(i)).hasMatch()) {
            break;
        }
    }
    closeTerm(i);
}

void orderNullsAsSqlite(QString& code) {
    static const QRegularExpression orderBy = words(QStringLiteral("\\bORDER\\s+BY\\b"));
    if (!orderBy.match(code).hasMatch())
        return;
    const QSet<QString> keys = keysOfNamedTables(code);
    qsizetype at = 0;
    for (auto m = orderBy.match(code, at); m.hasMatch(); m = orderBy.match(code, at)) {
        orderTerms(code, m.capturedEnd(), keys);
        at = m.capturedEnd();
    }
}

void indexNullsAsSqlite(QString& code) {
    static const QRegularExpression createIndex = words(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(IF\\s+NOT\\s+EXISTS\\s+)?[A-Za-z0-9_]+\\s+ON\\s+"
                       "([A-Za-z_][A-Za-z0-9_]*)\\s*\\("));
    if (const auto m = createIndex.match(code); m.hasMatch()) {
        QSet<QString> keys{QStringLiteral("rowid")};
        if (const QString key = keyOf(m.captured(3)); !key.isEmpty())
            keys.insert(key.toLower());
        orderTerms(code, m.capturedEnd(), keys);
    }
}

void translateSchemaStatement(QString& code) {
    indexNullsAsSqlite(code);
    // INTEGER PRIMARY KEY is SQLite's row id under a name of its own: numbered by the engine.
    code.replace(words(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY(\\s+AUTOINCREMENT)?\\b")),
                 QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    code.replace(words(QStringLiteral("\\bTEXT\\s+COLLATE\\s+NOCASE\\b")), QStringLiteral("CITEXT"));
    code.replace(words(QStringLiteral("\\bINTEGER\\b")), QStringLiteral("BIGINT"));
    code.replace(words(QStringLiteral("\\bCREATE\\s+TEMP\\s+TABLE\\b")), QStringLiteral("CREATE TEMPORARY TABLE"));
    code.replace(words(QStringLiteral("\\s+COLLATE\\s+NOCASE\\b")), QString());
    static const QRegularExpression createTable =
        words(QStringLiteral("^\\s*CREATE\\s+(TEMPORARY\\s+)?TABLE\\s+(IF\\s+NOT\\s+EXISTS\\s+)?([A-Za-z_][A-Za-z0-9_]*)"));
    const auto created = createTable.match(code);
    if (!created.hasMatch() || code.contains(words(QStringLiteral("\\bAS\\s+SELECT\\b"))))
        return;
    static const QRegularExpression identityKey =
        words(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s+BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    if (const auto key = identityKey.match(code); key.hasMatch()) {
        QMutexLocker lock(&keysMutex);
        createdKeys().insert(created.captured(3).toLower(), key.captured(1));
        return;
    }
    // SQLite gives every table a row id; a table without a key of its own is addressed by it.
    if (code.contains(words(QStringLiteral("\\bPRIMARY\\s+KEY\\b"))))
        return;
    const qsizetype close = code.lastIndexOf(u')');
    if (close >= 0)
        code.insert(close, QStringLiteral(", ") + kHiddenRowId);
}

// "INSERT INTO table (a, b, …)": the table and its named columns; empty when not such an insert.
struct InsertTarget {
    QString table;
    QStringList columns;
    bool fromSelect = false;
};

InsertTarget insertTarget(const QString& code) {
    static const QRegularExpression re =
        words(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(\\(([^)]*)\\))?"));
    const auto m = re.match(code);
    if (!m.hasMatch())
        return {};
    InsertTarget target;
    target.table = m.captured(1);
    for (const QString& c : m.captured(3).split(u',', Qt::SkipEmptyParts))
        target.columns.append(c.trimmed());
    target.fromSelect = code.mid(m.capturedEnd()).contains(words(QStringLiteral("^\\s*(SELECT|WITH)\\b")));
    return target;
}

// The server wants a name for every subquery in FROM; SQLite does not.
void nameSubqueries(QString& code) {
    static const QRegularExpression from = words(QStringLiteral("\\b(FROM|JOIN)\\s*\\("));
    static const QRegularExpression named = words(QStringLiteral("^\\s*(AS\\s+)?(?!WHERE\\b|ORDER\\b|GROUP\\b|"
                                                                  "LIMIT\\b|UNION\\b|ON\\b|JOIN\\b|LEFT\\b|INNER\\b|"
                                                                  "HAVING\\b)[A-Za-z_]"));
    int n = 0;
    qsizetype at = 0;
    for (auto m = from.match(code, at); m.hasMatch(); m = from.match(code, at)) {
        const qsizetype open = m.capturedEnd() - 1;
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = open; i < code.size(); ++i) {
            if (code[i] == u'(')
                ++depth;
            else if (code[i] == u')' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close < 0)
            return;
        const bool isSubquery = code.mid(open + 1).contains(words(QStringLiteral("^\\s*(SELECT|VALUES|WITH)\\b")));
        if (isSubquery && !named.match(code.mid(close + 1)).hasMatch())
            code.insert(close + 1, QStringLiteral(" AS subquery_%1").arg(++n));
        at = open + 1;
    }
}

// SQLite compares with IS and IS NOT like with = and <>, Null included.
void translateIs(QString& code) {
    code.replace(words(QStringLiteral("\\bIS\\s+NOT\\s+(-?[0-9]+|\\x01[0-9]+\\x01|\\?)")),
                 QStringLiteral("IS DISTINCT FROM \\1"));
    code.replace(words(QStringLiteral("\\bIS\\s+(?!NOT\\b|NULL\\b|DISTINCT\\b|TRUE\\b|FALSE\\b)(-?[0-9]+|\\x01[0-9]+\\x01|\\?)")),
                 QStringLiteral("IS NOT DISTINCT FROM \\1"));
}

// The columns of a table, as pragma_table_info('T') lists them: with their names as declared.
QString tableInfo(const QString& tableMark, const QStringList& quoted) {
    const QString lowered = quoted[tableMark.mid(1, tableMark.size() - 2).toInt()].toLower();
    QStringList pairs;
    for (const QString& tableName : schema::tableNames())
        for (const schema::Column& c : schema::table(tableName)->columns)
            pairs.append(QStringLiteral("('%1', '%2')").arg(c.name.toLower(), c.name));
    pairs.removeDuplicates();
    return QStringLiteral("(SELECT COALESCE(d.declared, c.column_name)::citext AS name, "
                          "c.ordinal_position - 1 AS cid FROM "
                          "information_schema.columns c LEFT JOIN (VALUES %1) AS d(lowered, declared) ON "
                          "d.lowered = c.column_name WHERE c.table_schema = current_schema() AND c.table_name = %2 "
                          "ORDER BY c.ordinal_position) AS table_info")
        .arg(pairs.join(QStringLiteral(", ")), lowered);
}

ServerStatement translate(const QString& sql) {
    Masked m = mask(sql);
    QString& code = m.code;
    ServerStatement out;
    // The file engine's settings mean nothing to a server: a statement that does nothing.
    static const QRegularExpression pragmaStatement = words(QStringLiteral("^\\s*PRAGMA\\b"));
    if (pragmaStatement.match(code).hasMatch()) {
        out.sql = QStringLiteral("SELECT NULL WHERE false");
        out.preparable = false;
        return out;
    }
    if (isSchemaStatement(code)) {
        translateSchemaStatement(code);
        out.preparable = false;
    } else {
        out.preparable = isPreparable(code);
        code.replace(words(QStringLiteral("^\\s*BEGIN\\s+(IMMEDIATE|DEFERRED|EXCLUSIVE)(\\s+TRANSACTION)?")),
                     QStringLiteral("BEGIN"));
        code.replace(words(QStringLiteral("\\s+COLLATE\\s+NOCASE\\b")), QString());
        code.replace(words(QStringLiteral("\\blast_insert_rowid\\s*\\(\\s*\\)")), QStringLiteral("lastval()"));
        code.replace(words(QStringLiteral("\\bsqlite_master\\b")),
                     QStringLiteral("(SELECT table_name::citext AS name, table_name::citext AS tbl_name, "
                                    "'table'::text AS type FROM information_schema.tables WHERE "
                                    "table_schema = current_schema() UNION ALL SELECT indexname::citext, "
                                    "tablename::citext, 'index'::text FROM pg_indexes WHERE "
                                    "schemaname = current_schema()) AS sqlite_master"));
        static const QRegularExpression pragma = words(QStringLiteral("\\bpragma_table_info\\s*\\(\\s*(\\x01[0-9]+\\x01)\\s*\\)"));
        for (auto p = pragma.match(code); p.hasMatch(); p = pragma.match(code))
            code.replace(p.capturedStart(), p.capturedLength(), tableInfo(p.captured(1), m.quoted));
        if (out.preparable)
            translateIs(code);
        nameSubqueries(code);
        // A table's key is its row id, in a statement that reads one table.
        static const QRegularExpression fromTable = words(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)"));
        static const QRegularExpression fromOrJoin = words(QStringLiteral("\\b(FROM|JOIN)\\b"));
        if (const auto t = fromTable.match(code); t.hasMatch() && code.count(fromOrJoin) == 1)
            if (const QString key = keyOf(t.captured(1)); !key.isEmpty())
                code.replace(words(QStringLiteral("\\browid\\b")), key);
        // SQLite's conflict clauses act on every constraint of the row (REPLACE deletes each row in the
        // way, IGNORE skips Nulls and failed checks too); the server's ON CONFLICT acts on one unique key.
        static const QRegularExpression conflictClause =
            words(QStringLiteral("^\\s*(INSERT\\s+OR\\s+[A-Za-z]+|REPLACE)\\s+INTO\\b"));
        if (const auto clause = conflictClause.match(code); clause.hasMatch())
            out.untranslatable = QStringLiteral("%1 has no exact form on a database server (write it as INSERT ... ON "
                                                "CONFLICT (key) DO UPDATE SET ...)")
                                     .arg(clause.captured(1).simplified().toUpper());
        orderNullsAsSqlite(code);
        const InsertTarget target = insertTarget(code);
        if (const QString key = target.table.isEmpty() ? QString() : keyOf(target.table); !key.isEmpty()) {
            if (target.columns.contains(key, Qt::CaseInsensitive)) {
                out.identityTable = target.table;
                out.identityKey = key;
            } else if (!target.fromSelect && !code.contains(words(QStringLiteral("\\bRETURNING\\b")))) {
                code = code.trimmed();
                while (code.endsWith(u';'))
                    code.chop(1);
                code += QStringLiteral(" RETURNING ") + key;
                out.returnsKey = true;
            }
        }
    }
    out.sql = m.restore().trimmed();
    while (out.sql.endsWith(u';'))
        out.sql.chop(1);
    return out;
}

const QHash<QString, QString>& schemaNames() {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const QString& tableName : schema::tableNames()) {
            const schema::Table* t = schema::table(tableName);
            h.insert(t->name.toLower(), t->name);
            for (const schema::Column& c : t->columns)
                h.insert(c.name.toLower(), c.name);
        }
        return h;
    }();
    return names;
}

} // namespace

QString Location::display() const {
    if (engine == Engine::SQLite)
        return path;
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0 && host.contains(u':') && !host.startsWith(u'/'))
        where = u'[' + where + u']';
    if (port > 0)
        where += u':' + QString::number(port);
    return QStringLiteral("database '%1' on the server %2").arg(databaseName, where);
}

bool isServerUri(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

std::optional<Location> parseLocation(const QString& text, QString* error) {
    Location location;
    if (!isServerUri(text)) {
        location.path = text;
        return location;
    }
    auto fail = [&](const QString& why) -> std::optional<Location> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    location.engine = Engine::PostgreSQL;
    // A malformed address may hold a password all the same: the message never shows it.
    const auto noValidPort = [&] {
        return fail(QStringLiteral("The database address has no valid port: %1").arg(address::shown(text)));
    };
    const address::Parts parts = address::split(text);
    QString authority = parts.authority;
    // The last '@' ends the user name: one in a password, unencoded, is refused with the password.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QString userInfo = authority.left(at);
        if (userInfo.contains(u':'))
            return fail(address::passwordRefusal());
        location.user = QUrl::fromPercentEncoding(userInfo.toUtf8());
        authority = authority.mid(at + 1);
    }
    const address::HostAndPort hostPort = address::hostAndPort(authority);
    if (!hostPort.valid)
        return fail(QStringLiteral("The database address has no valid host: %1").arg(address::shown(text)));
    if (hostPort.hasPort) {
        bool ok = false;
        location.port = hostPort.port.toInt(&ok);
        if (!ok || location.port <= 0 || location.port > 65535)
            return noValidPort();
    }
    location.host = hostPort.host;
    location.databaseName = QUrl::fromPercentEncoding(parts.path.mid(1).toUtf8());
    const QUrlQuery params(parts.query);
    for (const auto& [key, value] : params.queryItems(QUrl::FullyDecoded)) {
        if (key == QStringLiteral("user")) {
            location.user = value;
        } else if (key == QStringLiteral("host")) {
            location.host = value;
        } else if (key == QStringLiteral("port")) {
            bool ok = false;
            location.port = value.toInt(&ok);
            if (!ok || location.port <= 0 || location.port > 65535)
                return noValidPort();
        } else if (key == QStringLiteral("dbname")) {
            location.databaseName = value;
        } else if (const QString refused = address::optionRefusal(key, value); !refused.isEmpty()) {
            return fail(refused);
        } else {
            location.options.append({key, value});
        }
    }
    // The user, host and database are quoted on their way to the client library; a password in one of
    // them is refused all the same.
    for (const QString& part : {location.user, location.host, location.databaseName})
        if (address::carriesPassword(part))
            return fail(address::passwordRefusal());
    if (location.databaseName.isEmpty())
        return fail(QStringLiteral("The database address names no database: %1").arg(address::shown(text)));
    // The server cuts a longer name to its first bytes without a word, and would open another database or
    // log in as another login.
    for (const auto& [what, name] : {std::pair{QStringLiteral("database name"), location.databaseName},
                                     std::pair{QStringLiteral("user name"), location.user}})
        if (const qsizetype bytes = name.toUtf8().size(); bytes > kServerNameBytes)
            return fail(QStringLiteral("The %1 '%2' in the database address is %3 bytes long; a database server "
                                       "keeps names of at most %4 bytes.")
                            .arg(what, name)
                            .arg(bytes)
                            .arg(kServerNameBytes));
    return location;
}

QString refusal(const QString& sqliteSql, const QString& why) {
    return QStringLiteral("The statement cannot run on the database server as it runs on a file: %1. The statement: %2")
        .arg(why, sqliteSql.simplified());
}

ServerStatement toServer(const QString& sqliteSql) {
    // Statements repeat: each is translated once per process.
    static QMutex mutex;
    static QHash<QString, ServerStatement> done;
    QMutexLocker lock(&mutex);
    if (const auto found = done.constFind(sqliteSql); found != done.cend())
        return *found;
    ServerStatement statement = translate(sqliteSql);
    if (done.size() > 4096)
        done.clear();
    done.insert(sqliteSql, statement);
    return statement;
}

QString fieldNameAsWritten(const QString& serverFieldName, const QString& sql) {
    static QMutex mutex;
    static QHash<QString, QHash<QString, QString>> namesOf;
    QMutexLocker lock(&mutex);
    auto found = namesOf.find(sql);
    if (found == namesOf.end()) {
        QHash<QString, QString> names;
        static const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        for (const Piece& p : cut(sql)) {
            if (p.quoted && !p.text.startsWith(u'"'))
                continue;
            auto it = identifier.globalMatch(p.text);
            while (it.hasNext()) {
                const QString name = it.next().captured(0);
                names.insert(name.toLower(), name);
            }
        }
        if (namesOf.size() > 4096)
            namesOf.clear();
        found = namesOf.insert(sql, names);
    }
    const QString lower = serverFieldName.toLower();
    if (lower != serverFieldName)
        return serverFieldName; // the server kept a quoted name as written
    // A column of the schema comes back as declared, as SQLite returns it for "SELECT *" too.
    if (const auto declared = schemaNames().constFind(lower); declared != schemaNames().cend())
        return *declared;
    return found->value(lower, serverFieldName);
}

} // namespace brevoro::dialect
