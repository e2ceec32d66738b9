#pragma once

#include "common/Database.h"
#include "desktop/core/NamedCommand.h"
#include "desktop/core/PatientVisitTree.h"
#include "common/ResultSet.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace brevoro {

// The desktop program's data environment: its one connection `BrevoroConnPC` and its named commands.
// Code runs a command by name; a command with rows leaves its shared result set (`rs` + name) open for
// every window to bind to.
class deBrevoroPC : public QObject {
    Q_OBJECT
public:
    static deBrevoroPC& instance();
    deBrevoroPC();
    ~deBrevoroPC() override;

    DbConnection& BrevoroConnPC() { return m_connection; }

    bool hasCommand(const QString& name) const;
    const NamedCommand& command(const QString& name) const; // throws BrevoroError for an unknown name
    QList<NamedCommand> commands() const;

    // Runs a command without rows; returns the number of rows it wrote (-1 when the engine cannot tell),
    // so that a caller can tell a row that is no longer there from a row written.
    int execute(const QString& name, const QVariantList& params = {});
    // Runs a command with rows into its shared result set and returns it. Fails while that set is open.
    // Flat commands only; the hierarchical ones (`PatientList`, `DetailsPatientList`) open with tree().
    ResultSet& run(const QString& name, const QVariantList& params = {});
    // The shared result set of a flat command, open or closed (created on first use).
    ResultSet& rs(const QString& commandName);
    // The shared patient/visit tree of a hierarchical command, open or closed (created on first use).
    PatientVisitTree& tree(const QString& commandName);

    // Whatever the command's kind: open its shared set (fails while open), test it, close it if open.
    void open(const QString& name, const QVariantList& params = {});
    bool isOpen(const QString& name);
    void close(const QString& name);

    // Closes every open result set (the schema upgrade closes the connection).
    void closeAll();

private:
    // The values as the statement binds them; throws when their number is not the command's.
    static QVariantList boundValues(const NamedCommand& cmd, const QVariantList& params);
    static QString sqlOf(const NamedCommand& cmd);

    DbConnection m_connection;
    QHash<QString, NamedCommand> m_commands;   // by upper-case name
    QHash<QString, ResultSet*> m_resultSets;   // owned as QObject children
    QHash<QString, PatientVisitTree*> m_trees; // owned as QObject children
};

// The command table (defined in deBrevoroPCCommands.cpp).
QList<NamedCommand> desktopCommands();

} // namespace brevoro
