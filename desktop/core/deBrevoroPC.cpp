/*
 * Turns a command name into a statement on one shared connection. The name is looked up regardless
 * of case, the command's kind selects the path, and its SQL goes either straight to the connection
 * or into a result set or tree that is created once per command and then reused. Because callers
 * share those sets, opening one that is already open throws, so it has to be closed before the
 * command runs again. A wrong name or kind throws before any SQL is sent.
 */
#include "desktop/core/deBrevoroPC.h"

#include "common/ErrorTexts.h"
#include "common/Schema.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/MainListColumns.h"

namespace brevoro {

deBrevoroPC& deBrevoroPC::instance() {
    // Lives until the process ends and is never destroyed: the connection stays open for the whole run,
    // and tearing it down during static destruction would outlive Qt's SQL module.
    static deBrevoroPC* environment = new deBrevoroPC();
    return *environment;
}

deBrevoroPC::deBrevoroPC() : m_connection(QStringLiteral("BrevoroConnPC")) {
    // Keys are upper-cased, while the stored command keeps its own spelling for messages and
    // object names. An insert replaces an equal key, so of two names differing only in case the
    // later one would win.
    for (const NamedCommand& c : desktopCommands())
        m_commands.insert(c.name.toUpper(), c);
}

deBrevoroPC::~deBrevoroPC() = default;

bool deBrevoroPC::hasCommand(const QString& name) const {
    return m_commands.contains(name.toUpper());
}

// The reference points into m_commands, which is filled only in the constructor, so it stays valid
// as long as this object.
const NamedCommand& deBrevoroPC::command(const QString& name) const {
    const auto it = m_commands.constFind(name.toUpper());
    if (it == m_commands.constEnd())
        throw BrevoroError(errnum::kProviderUnspecified, QStringLiteral("Unknown command '%1'.").arg(name),
                           QStringLiteral("deBrevoroPC"));
    return *it;
}

QList<NamedCommand> deBrevoroPC::commands() const {
    return m_commands.values();
}

QVariantList deBrevoroPC::boundValues(const NamedCommand& cmd, const QVariantList& params) {
    return bindValues(cmd, params);
}

QString deBrevoroPC::sqlOf(const NamedCommand& cmd) {
    // For a Table command `sql` holds a bare table name such as "lkICD_T", from which the
    // statement is built below.
    if (cmd.kind != CommandKind::Table)
        return cmd.sql;
    // A table without a key column of its own is addressed by the engine's row id, carried as a hidden
    // last column. Rows come in key order, the order they were added: a file gives them so unasked, a
    // server only when told (it moves a changed row to the end of its storage).
    const schema::Table* t = schema::table(cmd.sql);
    if (cmd.updatable && t && t->key.isEmpty())
        return schema::selectWithRowKey(cmd.sql, QLatin1String(ResultSet::kRowKeyField)) +
               QStringLiteral(" ORDER BY ") + QLatin1String(ResultSet::kRowKeyField);
    if (t && !t->key.isEmpty())
        return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(cmd.sql, t->key);
    // Reached by a table the schema does not know, or a keyless one that is read-only and so needs
    // no row id.
    return QStringLiteral("SELECT * FROM ") + cmd.sql;
}

int deBrevoroPC::execute(const QString& name, const QVariantList& params) {
    const NamedCommand& cmd = command(name);
    // A tree's `sql` is its child's name, such as "VisitList", not a statement the engine could
    // run.
    if (cmd.kind == CommandKind::Shape)
        throw BrevoroError(errnum::kProviderUnspecified,
                           QStringLiteral("Command '%1' returns a patient and visit tree.").arg(cmd.name),
                           QStringLiteral("deBrevoroPC"));
    return m_connection.exec(sqlOf(cmd), boundValues(cmd, params)).numRowsAffected();
}

namespace {
// Hands back the same reference so that it can wrap command(). With `shape` false, a tree command
// gives true != false and throws.
const NamedCommand& requireKind(const NamedCommand& cmd, bool shape) {
    if ((cmd.kind == CommandKind::Shape) != shape)
        throw BrevoroError(
            errnum::kProviderUnspecified,
            shape ? QStringLiteral("Command '%1' does not return a patient and visit tree.").arg(cmd.name)
                  : QStringLiteral("Command '%1' returns a patient and visit tree.").arg(cmd.name),
            QStringLiteral("deBrevoroPC"));
    if (!shape && !cmd.returnsRows)
        throw BrevoroError(errnum::kProviderUnspecified,
                           QStringLiteral("Command '%1' returns no rows.").arg(cmd.name),
                           QStringLiteral("deBrevoroPC"));
    return cmd;
}
} // namespace

ResultSet& deBrevoroPC::rs(const QString& commandName) {
    const NamedCommand& cmd = requireKind(command(commandName), false);
    const QString key = cmd.name.toUpper();
    auto it = m_resultSets.find(key);
    // Creating a set does not open it. Entries are never removed, so a returned reference outlives
    // any close.
    if (it == m_resultSets.end())
        it = m_resultSets.insert(key, new ResultSet(QStringLiteral("rs") + cmd.name, this));
    return **it;
}

PatientVisitTree& deBrevoroPC::tree(const QString& commandName) {
    const NamedCommand& cmd = requireKind(command(commandName), true);
    const QString key = cmd.name.toUpper();
    auto it = m_trees.find(key);
    if (it == m_trees.end()) {
        it = m_trees.insert(
            key, new PatientVisitTree(m_connection, QStringLiteral("rs") + cmd.name, cmd.sql, this));
        // The main list reads what it shows; the details window's set reads every column.
        if (key == ::brevoro::cmd::PatientList.toUpper())
            (*it)->setReadColumns(mainlist::patientColumns(), mainlist::visitColumns());
    }
    return **it;
}

void deBrevoroPC::open(const QString& name, const QVariantList& params) {
    const NamedCommand& cmd = command(name);
    if (cmd.kind != CommandKind::Shape) {
        run(name, params);
        return;
    }
    PatientVisitTree& set = tree(name);
    if (set.isOpen())
        throw errtext::objectOpen(cmd.name);
    set.open();
}

bool deBrevoroPC::isOpen(const QString& name) {
    // Asking about a command not used before creates its closed set; a flat command without rows
    // throws in rs().
    return command(name).kind == CommandKind::Shape ? tree(name).isOpen() : rs(name).isOpen();
}

void deBrevoroPC::close(const QString& name) {
    if (command(name).kind == CommandKind::Shape) {
        if (tree(name).isOpen())
            tree(name).close();
    } else if (rs(name).isOpen()) {
        rs(name).close();
    }
}

ResultSet& deBrevoroPC::run(const QString& name, const QVariantList& params) {
    const NamedCommand& cmd = requireKind(command(name), false);
    ResultSet& set = rs(name);
    if (set.isOpen())
        throw errtext::objectOpen(cmd.name);
    // A command that is not updatable passes an empty table name in place of the table its changes
    // go to.
    set.open(m_connection, sqlOf(cmd), boundValues(cmd, params), cmd.updatable ? cmd.updateTable : QString());
    return set;
}

void deBrevoroPC::closeAll() {
    // as_const keeps the loop from detaching the hash. The closed sets stay in it, ready to be
    // opened again.
    for (ResultSet* set : std::as_const(m_resultSets))
        if (set->isOpen())
            set->close();
    for (PatientVisitTree* set : std::as_const(m_trees))
        if (set->isOpen())
            set->close();
}

} // namespace brevoro
