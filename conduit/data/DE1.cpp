#include "conduit/data/DE1.h"

#include "common/EngineHandle.h"
#include "common/QueryRows.h"
#include "common/ValueConverter.h"
#include "common/WriteDiscipline.h"

#include <QSqlDriver>
#include <QSqlResult>

namespace brevoro::conduit {

namespace {

QString key(const QString& name) {
    return name.toLower();
}

[[noreturn]] void misuse(const QString& text) {
    throw BrevoroError(errnum::kProviderUnspecified, text, QStringLiteral("DE1"));
}

// The engine's own pointer behind a driver or result handle; null once the statement or connection is
// closed.
const void* engineHandle(const QVariant& handle) {
    return handle.isValid() ? *static_cast<void* const*>(handle.constData()) : nullptr;
}

} // namespace

QVariant bindParameter(const QString& commandName, const CommandParam& param, const QVariant& value) {
    try {
        return data::toStored(commandName, param, value);
    } catch (BrevoroError& error) {
        error.setSource(QStringLiteral("DE1.") + commandName);
        throw;
    }
}

DE1::DE1(const QString& connectionName) : m_connection(connectionName) {
    m_connection.setBeforeClose([this] { dropPrepared(); });
}

DE1::~DE1() {
    closeAll();
    dropPrepared();
    m_connection.setBeforeClose({});
    m_connection.close();
}

void DE1::dropPrepared() {
    m_claimedVisits.clear();
    m_prepared.clear();
    m_pipeline.reset();
    m_preparedOn = nullptr;
    m_engine = nullptr;
}

const ConduitCommand* DE1::command(const QString& name) {
    // A HotSync runs commands by the ten thousand: they are found by a hash, not a scan.
    // Callers mostly name a command as it is defined, so that spelling is tried before any other.
    static const QHash<QString, const ConduitCommand*> asDefined = [] {
        QHash<QString, const ConduitCommand*> names;
        for (const ConduitCommand& c : commands())
            names.insert(c.name, &c);
        return names;
    }();
    static const QHash<QString, const ConduitCommand*> byName = [] {
        QHash<QString, const ConduitCommand*> names;
        for (const ConduitCommand& c : commands())
            names.insert(key(c.name), &c);
        return names;
    }();
    if (const auto exact = asDefined.constFind(name); exact != asDefined.cend())
        return *exact;
    return byName.value(key(name), nullptr);
}

// Preparing a statement costs more than running it; a HotSync runs the same few statements for every
// record.
PreparedStatement& DE1::prepared(const QString& sql) {
    // Statements on the engine are dropped whenever the connection closes, so one still held is good.
    if (m_engine)
        if (const auto found = m_prepared.constFind(sql); found != m_prepared.cend())
            return **found;
    if (!m_connection.isOpen())
        m_connection.exec(sql); // throws the closed connection's error
    const void* handle = engineHandle(m_connection.database().driver()->handle());
    if (handle != m_preparedOn || !handle) {
        dropPrepared();
        m_preparedOn = handle;
        m_engine = sameEngineHandle(m_connection.database());
        m_pipeline = ServerPipeline::on(m_connection.database());
    }
    auto found = m_prepared.find(sql);
    // Closing the connection finalizes the driver's statements, even when it is opened again at the same
    // address.
    if (found != m_prepared.end() && !(*found)->isUsable()) {
        m_prepared.erase(found);
        found = m_prepared.end();
    }
    if (found == m_prepared.end()) {
        QSqlError error;
        std::shared_ptr<PreparedStatement> statement =
            PreparedStatement::prepare(m_connection.database(), m_engine, sql, error, m_pipeline.get());
        if (!statement)
            throw m_connection.failure(error, QStringLiteral("DbConnection.Execute"));
        found = m_prepared.insert(sql, std::move(statement));
    }
    return **found;
}

// A failing command names itself as the error's source, as a refused value does.
PreparedStatement& DE1::runCommand(const ConduitCommand& command, const QVariantList& values) {
    const QVariantList bound = bind(command, values);
    try {
        return runStatement(command.sql, bound);
    } catch (BrevoroError& error) {
        error.setSource(QStringLiteral("DE1.") + command.name);
        throw;
    }
}

PreparedStatement& DE1::runStatement(const QString& sql, const QVariantList& values) {
    // A lost server connection is opened again here (common/Database.h); a rollback of the transaction
    // the loss ended has nothing left to do.
    noteTransactionControl(sql);
    if (!m_connection.beginStatement(sql)) {
        if (!m_ranNothing)
            m_ranNothing = PreparedStatement::nothing();
        return *m_ranNothing;
    }
    PreparedStatement& query = prepared(sql);
    if (!query.exec(values))
        throw m_connection.failure(query.lastError(), QStringLiteral("DbConnection.Execute"));
    m_connection.statementRan(sql);
    const QVariant id = query.lastInsertId();
    if (id.isValid())
        m_lastInsertId = id.toLongLong();
    return query;
}

bool DE1::sendsWrites() const {
    return m_sendsWrites && m_pipeline && m_connection.isOpen();
}

PreparedStatement* DE1::sendable(const QString& sql) {
    if (!sendsWrites())
        return nullptr;
    PreparedStatement& statement = prepared(sql);
    return statement.maySend() ? &statement : nullptr;
}

void DE1::send(PreparedStatement& statement, const QString& sql, const QVariantList& values,
               const QSqlError& ifNoRowChanged) {
    if (!m_connection.beginStatement(sql))
        return;
    if (!statement.send(values, ifNoRowChanged))
        throw m_connection.failure(statement.lastError(), QStringLiteral("DbConnection.Execute"));
}

void DE1::write(const QString& sql, const QVariantList& values) {
    if (PreparedStatement* statement = sendable(sql))
        send(*statement, sql, values);
    else
        runStatement(sql, values).finish();
}

bool DE1::sendKeyedInsert(const ConduitCommand& command, const QVariantList& values) {
    if (!sendsWrites())
        return false;
    auto keyed = m_keyedInserts.find(command.sql);
    if (keyed == m_keyedInserts.end())
        keyed = m_keyedInserts.insert(
            command.sql, DrawnKeys::keyedInsertOf(command.sql, prepared(command.sql).serverSql()));
    if (!*keyed)
        return false;
    const DrawnKeys::KeyedInsert& insert = **keyed;
    QVariantList bound = bind(command, values);
    try {
        PreparedStatement& statement = prepared(insert.sql);
        statement.takeKeysAsDrawn();
        if (!statement.maySend())
            return false;
        const qint64 key = m_keys.next(insert.table, insert.key);
        bound.prepend(key);
        send(statement, insert.sql, bound);
        m_lastInsertId = key;
    } catch (BrevoroError& error) {
        error.setSource(QStringLiteral("DE1.") + command.name);
        throw;
    }
    return true;
}

QList<qint64> DE1::drawKeys(const QString& table, const QString& key, int count) {
    PreparedStatement& drawn = runStatement(
        QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?)) FROM generate_series(1, ?)"),
        {table.toLower(), key.toLower(), qint64(count)});
    QList<qint64> keys;
    while (drawn.next())
        keys.append(drawn.value(0).toLongLong());
    drawn.finish();
    return keys;
}

bool DE1::writesHold() {
    return !m_pipeline || !m_pipeline->finish().isValid();
}

void DE1::forgetWrites() {
    if (!m_pipeline)
        return;
    m_pipeline->discard();
    // The writes' failure is forgotten, not the server's end of the connection that may have caused it.
    m_connection.keepEndingState(m_pipeline->endingState());
}

void DE1::sendingWrites(const std::function<void()>& writes) {
    const bool before = m_sendsWrites;
    m_sendsWrites = true;
    try {
        writes();
    } catch (...) {
        m_sendsWrites = before;
        throw;
    }
    m_sendsWrites = before;
    if (m_pipeline)
        if (const QSqlError failed = m_pipeline->finish(); failed.isValid()) {
            forgetWrites();
            throw m_connection.failure(failed, QStringLiteral("DbConnection.Execute"));
        }
}

const ConduitCommand& DE1::find(const QString& name, CommandKind kind) const {
    const ConduitCommand* c = command(name);
    if (!c)
        misuse(QStringLiteral("DE1 has no command named '%1'.").arg(name));
    if (c->kind != kind)
        misuse(kind == CommandKind::Query ? QStringLiteral("The command %1 returns no rows.").arg(c->name)
                                          : QStringLiteral("The command %1 returns rows.").arg(c->name));
    return *c;
}

QVariantList DE1::bind(const ConduitCommand& command, const QVariantList& values) const {
    try {
        return data::toStoredAll(command.name, command.params, values);
    } catch (BrevoroError& error) {
        error.setSource(QStringLiteral("DE1.") + command.name);
        throw;
    }
}

RecordSet& DE1::open(const QString& commandName, const QVariantList& values) {
    const ConduitCommand& c = find(commandName, CommandKind::Query);
    RecordSet& set = recordSet(c.name);
    // A set left open by a caller that failed half-way would otherwise stand in the way of every later
    // run of the same command; the new run replaces it.
    set.close();
    PreparedStatement& query = runCommand(c, values);
    data::QueryRows read;
    const bool whole = query.readRows(read);
    query.finish();
    if (!whole)
        throw m_connection.failure(query.lastError(), QStringLiteral("DE1.") + c.name);
    set.open(std::move(read.fields), std::move(read.rows));
    return set;
}

int DE1::execute(const QString& commandName, const QVariantList& values) {
    const ConduitCommand& c = find(commandName, CommandKind::Action);
    if (PreparedStatement* statement = sendable(c.sql)) {
        const QVariantList bound = bind(c, values);
        try {
            send(*statement, c.sql, bound);
        } catch (BrevoroError& error) {
            error.setSource(QStringLiteral("DE1.") + c.name);
            throw;
        }
        return -1;
    }
    if (sendKeyedInsert(c, values))
        return -1;
    PreparedStatement& query = runCommand(c, values);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

RecordSet& DE1::recordSet(const QString& name) {
    QString commandName = name;
    if (!command(commandName) && name.startsWith(QStringLiteral("rs"), Qt::CaseInsensitive))
        commandName = name.mid(2);
    const ConduitCommand* c = command(commandName);
    if (!c || c->kind != CommandKind::Query)
        misuse(QStringLiteral("DE1 has no result set named '%1'.").arg(name));
    auto& slot = m_sets[key(c->name)];
    if (!slot)
        slot = std::make_shared<RecordSet>(QStringLiteral("rs") + c->name);
    return *slot;
}

void DE1::closeAll() {
    for (auto& set : m_sets)
        set->close();
    for (const auto& query : m_prepared)
        query->finish();
}

std::optional<qint64> DE1::keyFound(const QString& lookup, const QVariantList& lookupValues,
                                    const QString& keyColumn) {
    RecordSet& rows = open(lookup, lookupValues);
    std::optional<qint64> key;
    if (!rows.eof())
        key = rows.field(keyColumn).toLongLong();
    rows.close();
    return key;
}

qint64 DE1::keyInsertedIfMissing(const QString& lookup, const QVariantList& lookupValues,
                                 const QString& insert, const QVariantList& insertValues,
                                 const QString& keyColumn) {
    const auto find = [&] { return keyFound(lookup, lookupValues, keyColumn); };
    if (const std::optional<qint64> key = find())
        return *key;
    execute(insert, insertValues);
    if (const std::optional<qint64> key = find())
        return *key;
    throw BrevoroError(errnum::kProviderUnspecified,
                       QStringLiteral("The row that %1 adds is not in the database.").arg(insert),
                       QStringLiteral("DE1.") + insert);
}

void DE1::claimVisit(qint64 visitId) {
    // The visit is held by this transaction's claim already: the charges of one visit claim it once.
    if (m_claimedVisits.contains(visitId))
        return;
    const QString missing =
        QStringLiteral("Visit %1 is not in the database: it was deleted on a PC.").arg(visitId);
    // Among writes sent without waiting, the claim goes with them: a visit found gone fails the writes
    // sent, whose sender undoes them all, this charge's with them, as it does for any write that failed.
    if (PreparedStatement* sent = sendable(writes::kClaimVisitSql)) {
        send(*sent, writes::kClaimVisitSql, {visitId},
             QSqlError(QStringLiteral("DE1.ClaimVisit"), missing, QSqlError::StatementError));
    } else {
        PreparedStatement& claim = runStatement(writes::kClaimVisitSql, {visitId});
        const int claimed = claim.numRowsAffected();
        claim.finish();
        if (claimed == 0)
            throw BrevoroError(errnum::kProviderUnspecified, missing, QStringLiteral("DE1.ClaimVisit"));
    }
    m_claimedVisits.insert(visitId);
}

void DE1::setCommitsDurable(bool durable) {
    for (const QString& statement : writes::commitDurability(m_connection.engine(), durable))
        runStatement(statement).finish();
}

void DE1::noteTransactionControl(const QString& sql) {
    if (m_claimedVisits.isEmpty())
        return;
    // A claim holds until its transaction ends; a server lets go of what a savepoint's undo undoes. Every
    // statement of a HotSync comes by here: a look at its first word, no more.
    const QStringView statement = QStringView(sql).trimmed();
    for (const QLatin1StringView word : {QLatin1StringView("BEGIN"), QLatin1StringView("COMMIT"),
                                         QLatin1StringView("END"), QLatin1StringView("ROLLBACK")})
        if (statement.startsWith(word, Qt::CaseInsensitive)) {
            m_claimedVisits.clear();
            return;
        }
}

} // namespace brevoro::conduit
