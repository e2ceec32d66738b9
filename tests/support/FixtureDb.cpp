#include "support/FixtureDb.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <stdexcept>

namespace brevoro::test {

QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!inQuote && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        if (c == u'\'')
            inQuote = !inQuote;
        if (!inQuote && c == u';') {
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

namespace {
template <typename Body> void withConnection(const QString& path, Body&& body) {
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot open fixture database " + path.toStdString());
        body(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

void runScript(const QString& databasePath, const QString& script) {
    withConnection(databasePath, [&](QSqlDatabase& db) {
        db.transaction();
        for (const QString& statement : splitSqlScript(script)) {
            QSqlQuery q(db);
            if (!q.exec(statement))
                throw std::runtime_error(
                    ("fixture statement failed: " + q.lastError().text() + "\n" + statement).toStdString());
        }
        db.commit();
    });
}

void runScriptFile(const QString& databasePath, const QString& scriptPath) {
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + scriptPath.toStdString());
    runScript(databasePath, QString::fromUtf8(f.readAll()));
}

FixtureDb::FixtureDb(Content content, bool upgraded) {
    m_path = m_dir.filePath(QStringLiteral("brevoro.db"));
    const QString data = QStringLiteral(BREVORO_DATA_DIR);
    runScriptFile(m_path, data + QStringLiteral("/schema.sql"));
    if (content != SchemaOnly)
        runScriptFile(m_path, data + QStringLiteral("/codes_2005.sql"));
    if (content == WithDemo)
        runScriptFile(m_path, data + QStringLiteral("/demo.sql"));
    if (upgraded)
        runScript(m_path,
                  QStringLiteral("ALTER TABLE Patient_T ADD COLUMN Patient_Type_ID INTEGER;"
                                 "UPDATE Patient_T SET Patient_Type_ID = 0;"
                                 "ALTER TABLE Visit_T ADD COLUMN Assisting_NV TEXT COLLATE NOCASE;"
                                 "CREATE TABLE lkPalmCPT_T ( CPT_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "CPT_Number_NV TEXT COLLATE NOCASE, CPT_Desc_NV TEXT COLLATE NOCASE, "
                                 "CPT_Sync_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Sync_BT IN (0, 1)), "
                                 "CPT_Year_IN INTEGER, CPT_Inactive_BT INTEGER NOT NULL DEFAULT 0 "
                                 "CHECK (CPT_Inactive_BT IN (0, 1)) );"));
}

void FixtureDb::exec(const QString& sql) const {
    runScript(m_path, sql);
}

QStringList FixtureDb::execScalarColumn(const QString& sql) const {
    QStringList out;
    withConnection(m_path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(("fixture query failed: " + q.lastError().text()).toStdString());
        while (q.next())
            out.append(q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    });
    return out;
}

qint64 FixtureDb::insert(const QString& sql, const QVariantList& values) const {
    qint64 id = 0;
    withConnection(m_path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& value : values)
            q.addBindValue(value);
        if (!q.exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
        id = q.lastInsertId().toLongLong();
    });
    return id;
}

QStringList FixtureDb::rows(const QString& sql) const {
    QStringList out;
    withConnection(m_path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
    });
    return out;
}

QString FixtureDb::scalar(const QString& sql) const {
    const QStringList column = execScalarColumn(sql);
    return column.isEmpty() ? QString() : column.first();
}

QString FixtureDb::writeRegistry(const QString& platform) const {
    const QString path = m_dir.filePath(QStringLiteral("registry.reg"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString escaped = m_path;
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\""), QStringLiteral("\\\""));
    f.write(QStringLiteral(
                "Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro]\r\n\"MobilePlatform\"=\"%1\"\r\n\r\n"
                "[HKEY_CLASSES_ROOT\\Brevoro]\r\n\"Database\"=\"%2\"\r\n")
                .arg(platform, escaped)
                .toUtf8());
    return path;
}

} // namespace brevoro::test
