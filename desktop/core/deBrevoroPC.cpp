#include "desktop/core/deBrevoroPC.h"

#include <QSqlRecord>

namespace brevoro {

deBrevoroPC& deBrevoroPC::instance() {
    static deBrevoroPC environment;
    return environment;
}

deBrevoroPC::deBrevoroPC() : m_connection(QStringLiteral("BrevoroConnPC")) {
    for (const NamedCommand& c : desktopCommands())
        m_commands.insert(c.name.toUpper(), c);
}

deBrevoroPC::~deBrevoroPC() = default;

bool deBrevoroPC::hasCommand(const QString& name) const { return m_commands.contains(name.toUpper()); }

const NamedCommand& deBrevoroPC::command(const QString& name) const {
    const auto it = m_commands.constFind(name.toUpper());
    if (it == m_commands.constEnd())
        throw BrevoroError(errnum::kProviderUnspecified, QStringLiteral("Unknown command '%1'.").arg(name),
                           QStringLiteral("deBrevoroPC"));
    return *it;
}

QList<NamedCommand> deBrevoroPC::commands() const { return m_commands.values(); }

QSqlQuery deBrevoroPC::execCommand(const NamedCommand& cmd, const QVariantList& params) {
    if (params.size() != cmd.params.size())
        throw BrevoroError(errnum::kMissingParameterValue,
                           QStringLiteral("Command '%1' takes %2 parameters, %3 given.")
                               .arg(cmd.name)
                               .arg(cmd.params.size())
                               .arg(params.size()),
                           cmd.name);
    QVariantList bound;
    for (int i = 0; i < params.size(); ++i)
        bound.append(bindValue(cmd.params[i], params[i]));
    const QString sql = cmd.kind == CommandKind::Table ? QStringLiteral("SELECT * FROM ") + cmd.sql : cmd.sql;
    return m_connection.exec(sql, bound);
}

void deBrevoroPC::execute(const QString& name, const QVariantList& params) {
    const NamedCommand& cmd = command(name);
    execCommand(cmd, params);
}

ResultSet& deBrevoroPC::rs(const QString& commandName) {
    const QString key = commandName.toUpper();
    auto it = m_resultSets.find(key);
    if (it == m_resultSets.end())
        it = m_resultSets.insert(key, new ResultSet(QStringLiteral("rs") + command(commandName).name, this));
    return **it;
}

ResultSet& deBrevoroPC::run(const QString& name, const QVariantList& params) {
    const NamedCommand& cmd = command(name);
    ResultSet& set = rs(name);
    if (set.isOpen())
        throw BrevoroError(3705, QStringLiteral("Operation is not allowed when the object is open."), cmd.name);
    QSqlQuery query = execCommand(cmd, params);
    QStringList fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        fields.append(record.fieldName(i));
    QVector<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.append(query.value(i));
        rows.append(std::move(row));
    }
    set.load(fields, std::move(rows));
    return set;
}

void deBrevoroPC::closeAll() {
    for (ResultSet* set : std::as_const(m_resultSets))
        if (set->isOpen())
            set->close();
}

} // namespace brevoro
