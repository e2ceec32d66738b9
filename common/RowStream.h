#pragma once

#include "common/Error.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

namespace brevoro {

class DbConnection;

// One value of a row as the engine holds it. Text and blob bytes stay valid only while the row is
// handed over: a reader that keeps them copies them.
struct RawCell {
    enum Kind : quint8 { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr; // Text: UTF-8, not terminated
    int size = 0;
};

// The rows of one statement, read forward only, each as the engine gives it, while the engine is still
// making the rest: on a file the engine steps to each row as it is asked for; on a server the rows come one
// by one as the server sends them (the client library's single-row mode), never as one whole answer held in
// memory. A report shows its first page, and a list fills, without the whole result held twice.
//
// Each cell comes once, in its final form: a whole number or a truth value as an integer, a real as a real,
// anything else as the engine's own UTF-8 text (or bytes), Null as Null.
//
// Another statement may run on the same connection while rows remain: on a server the rows still to come
// are then read into memory first (the server answers one statement at a time), so none is lost. When the
// connection closes before the last row, the next row asked for fails.
class RowStream {
public:
    // Runs `sql` (SQLite's dialect, positional '?') with `values` bound. Throws BrevoroError as
    // DbConnection::exec does; a failure before the first row that goes away by running the statement again
    // (a lock not granted in time) is run again outside a transaction, as a statement of its own is.
    RowStream(DbConnection& connection, const QString& sql, const QVariantList& values = {});
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // The statement's field names, as it wrote them.
    const QStringList& fields() const;
    // The next row's cells (one per field), valid until the next call; null after the last row. Throws
    // BrevoroError when the engine fails to give a row (the rows read are then not the whole result), and
    // again at every call after it.
    const RawCell* next();

    class Source;

private:
    friend class DbConnection;
    // Called by the connection before another statement runs on it: the rows still to come are held.
    void holdRest();
    // Called by the connection as it closes: no row comes after this.
    void detach();

    DbConnection& m_connection;
    std::unique_ptr<Source> m_source;
    std::optional<BrevoroError> m_failure;
};

} // namespace brevoro
