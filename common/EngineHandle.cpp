/*
 * Opens the way from a Qt connection to SQLite's own functions. sameEngineHandle comes first and
 * its null must be expected; bindEngineValue then serves statements prepared on that handle.
 * Without BREVORO_HAVE_SQLITE3_API the handle is always null and bindEngineValue is not compiled.
 */
#include "common/EngineHandle.h"

#include "common/RowReader.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#ifdef BREVORO_HAVE_SQLITE3_API
#include <sqlite3.h>
#endif

namespace brevoro {

sqlite3* sameEngineHandle(const QSqlDatabase& db) {
#ifdef BREVORO_HAVE_SQLITE3_API
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The cast below reads the variant's raw storage, so the type name has to match first.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    if (!engine)
        return nullptr;
    QSqlQuery source(db);
    // The query answers for the driver's library, sqlite3_sourceid() for the one linked here.
    if (!source.exec(QStringLiteral("SELECT sqlite_source_id()")) || !source.next() ||
        source.value(0).toString() != QString::fromUtf8(sqlite3_sourceid()))
        return nullptr;
    return engine;
#else
    Q_UNUSED(db);
    return nullptr;
#endif
}

#ifdef BREVORO_HAVE_SQLITE3_API
int bindEngineValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    QByteArray bytes;
    const RawCell cell = rawCellOf(value, bytes);
    switch (cell.kind) {
    case RawCell::Null:
        return sqlite3_bind_null(statement, index);
    case RawCell::Integer:
        return sqlite3_bind_int64(statement, index, cell.integer);
    case RawCell::Real:
        return sqlite3_bind_double(statement, index, cell.real);
    case RawCell::Blob:
        // `bytes` ends with this call, so SQLITE_TRANSIENT makes SQLite take its own copy.
        return sqlite3_bind_blob(statement, index, cell.bytes, cell.size, SQLITE_TRANSIENT);
    case RawCell::Text:
        break;
    }
    return sqlite3_bind_text(statement, index, cell.bytes, cell.size, SQLITE_TRANSIENT);
}
#endif

} // namespace brevoro
