#include "conduit/data/DE1.h"

#include "common/QueryRows.h"
#include "common/ValueConverter.h"

namespace brevoro::conduit {

namespace {

QString key(const QString& name) {
    return name.toLower();
}

[[noreturn]] void misuse(const QString& text) {
    throw BrevoroError(errnum::kProviderUnspecified, text, QStringLiteral("DE1"));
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

DE1::DE1(const QString& connectionName) : m_connection(connectionName) {}

DE1::~DE1() {
    closeAll();
    m_connection.close();
}

const ConduitCommand* DE1::command(const QString& name) {
    for (const ConduitCommand& c : commands())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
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
    QSqlQuery query = m_connection.exec(c.sql, bind(c, values));
    data::QueryRows read = data::readRows(query);
    set.open(std::move(read.fields), std::move(read.rows));
    return set;
}

int DE1::execute(const QString& commandName, const QVariantList& values) {
    const ConduitCommand& c = find(commandName, CommandKind::Action);
    const QSqlQuery query = m_connection.exec(c.sql, bind(c, values));
    return query.numRowsAffected();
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
}

} // namespace brevoro::conduit
