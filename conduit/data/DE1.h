#pragma once

#include "common/Database.h"
#include "conduit/data/ConduitCommand.h"
#include "conduit/data/DrawnKeys.h"
#include "conduit/data/PreparedStatement.h"
#include "conduit/data/RecordSet.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace brevoro::conduit {

// The conduit's data environment: the connection `dbconnBrevoro` to the shared database and the
// conduit's named commands. A command runs by name with its values in the order of its parameters.
// A query leaves its rows in its own result set (`rs` + name), which stays open until the caller closes
// it; running the query again replaces whatever that set still held. A failing statement throws the
// database's BrevoroError (number as the old provider gave it) to the caller.
//
// One per sync run; it works on the calling thread only.
class DE1 {
public:
    explicit DE1(const QString& connectionName = QStringLiteral("dbconnBrevoro"));
    ~DE1();
    DE1(const DE1&) = delete;
    DE1& operator=(const DE1&) = delete;

    DbConnection& dbconnBrevoro() { return m_connection; }

    // Runs a query command and returns its result set, open on the first row.
    RecordSet& open(const QString& commandName, const QVariantList& values = {});
    // Runs an action command; returns the number of rows it changed (-1 when it was sent without
    // waiting, see setSendsWrites).
    int execute(const QString& commandName, const QVariantList& values = {});

    // The result set of a query command, by the command's name or by the set's own name
    // ("LookupPatient" or "rsLookupPatient"), open or closed. Throws for a name that is neither.
    RecordSet& recordSet(const QString& name);
    void closeAll();

    // The key of the row the query command `lookup` finds first; when it finds none, the action command
    // `insert` adds the row first. Another PC may add the same row at the same moment: the database
    // keeps one (common/SchemaUpgrade.h), and both read its key. Throws when the row is still missing.
    // The key of the row the query command finds first, if any.
    std::optional<qint64> keyFound(const QString& lookup, const QVariantList& lookupValues, const QString& keyColumn);
    qint64 keyInsertedIfMissing(const QString& lookup, const QVariantList& lookupValues, const QString& insert,
                                const QVariantList& insertValues, const QString& keyColumn);

    // Claims the visit inside the open transaction, as every save of a charge does on either program
    // (common/WriteDiscipline.h). Throws BrevoroError when the visit is not in the database (deleted on a
    // PC, or under way); while writes are sent without waiting, the claim is sent with them, and a visit
    // found gone is the failure of the writes sent (writesHold()). A visit this transaction has claimed
    // already, and not undone since, is not claimed again.
    void claimVisit(qint64 visitId);

    // Whether a commit returns only once it is on the disk (on a file; a server keeps its own setting). The
    // connection opens with durable commits; a caller that turns them off turns them on again before a
    // commit that anything outside the database relies on: that commit then takes every earlier one to
    // the disk with it. Outside a transaction only.
    void setCommitsDurable(bool durable);

    // "SELECT @@IDENTITY": the key of the last row this connection inserted through this data
    // environment.
    qint64 identity() const { return m_lastInsertId; }

    // Runs a statement of the conduit's own (not one of the named commands) with bound values. Like the
    // commands, it goes through a statement prepared once for the life of this data environment: read
    // the result before the same statement runs again.
    PreparedStatement& runStatement(const QString& sql, const QVariantList& values = {});
    // The same for a statement whose answer nobody reads (an insert or update of the conduit's own).
    void write(const QString& sql, const QVariantList& values = {});

    // While on, on a server, action commands and write() are sent without waiting for their answers
    // (ServerPipeline): their failures come with the next statement that waits for the server, or with
    // writesHold(). The caller undoes what it wrote when one failed (a savepoint). Off on a file.
    void setSendsWrites(bool on) { m_sendsWrites = on; }
    // Waits for the writes sent; false when one of them failed (the transaction then holds nothing since
    // that write until it is rolled back to a savepoint).
    bool writesHold();
    // Waits for the writes sent and forgets their failures: the caller is undoing them.
    void forgetWrites();
    // Runs `writes` with its writes sent without waiting, and waits for them at its end: a failure
    // among them is thrown there, in the failed write's own words, as it would have been at the write.
    void sendingWrites(const std::function<void()>& writes);
    // The command set, in its order of definition.
    static const QList<ConduitCommand>& commands();
    // Null when there is no command of that name (compared without regard to case).
    static const ConduitCommand* command(const QString& name);

private:
    QVariantList bind(const ConduitCommand& command, const QVariantList& values) const;
    const ConduitCommand& find(const QString& name, CommandKind kind) const;

    PreparedStatement& prepared(const QString& sql);
    PreparedStatement& runCommand(const ConduitCommand& command, const QVariantList& values);
    // Whether writes are sent without waiting now (setSendsWrites, on a server's open connection).
    bool sendsWrites() const;
    // The statement when it may be sent without waiting, else null.
    PreparedStatement* sendable(const QString& sql);
    // Sends a run of the statement without waiting for its answer (ServerPipeline::send).
    void send(PreparedStatement& statement, const QString& sql, const QVariantList& values,
              const QSqlError& ifNoRowChanged = {});
    // Sends an insert whose new key the caller reads (identity()) with a key drawn ahead; false when
    // the command is no such insert or nothing is sent without waiting.
    bool sendKeyedInsert(const ConduitCommand& command, const QVariantList& values);
    QList<qint64> drawKeys(const QString& table, const QString& key, int count);
    void dropPrepared();
    // Forgets the visits claimed when `sql` ends the transaction or undoes part of it.
    void noteTransactionControl(const QString& sql);

    DbConnection m_connection;
    QHash<QString, std::shared_ptr<RecordSet>> m_sets; // by command name, lower case
    // Statements prepared on the connection, by SQL text; dropped when the connection closes or is
    // opened anew.
    QHash<QString, std::shared_ptr<PreparedStatement>> m_prepared;
    const void* m_preparedOn = nullptr; // the engine's handle they were prepared on
    sqlite3* m_engine = nullptr;        // that handle, where statements may run on the engine itself
    std::unique_ptr<ServerPipeline> m_pipeline; // on a server: the client library's own way
    bool m_sendsWrites = false;
    DrawnKeys m_keys{[this](const QString& table, const QString& key, int count) { return drawKeys(table, key, count); }};
    QHash<QString, std::optional<DrawnKeys::KeyedInsert>> m_keyedInserts; // by the insert's text
    qint64 m_lastInsertId = 0;
    QSet<qint64> m_claimedVisits; // in the transaction under way (claimVisit)
    std::unique_ptr<PreparedStatement> m_ranNothing;
};

} // namespace brevoro::conduit
