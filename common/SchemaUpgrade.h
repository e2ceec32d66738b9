#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace brevoro {
class DbConnection;
}

// What an older database file lacks and both programs add: the statements, each written once, that the
// two command catalogues run, and the one way of adding them.
namespace brevoro::schema {

// Probes: each selects what may be missing; the engine's error says it is.
inline const QString kProbePatientTypeSql =
    QStringLiteral("SELECT Patient_Type_ID FROM Patient_T WHERE Patient_Type_ID = 100");
inline const QString kProbeAssistingSql =
    QStringLiteral("SELECT Assisting_NV FROM Visit_T WHERE Assisting_NV = 'XXXX'");
inline const QString kProbeCptFavoritesSql =
    QStringLiteral("SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE (CPT_ID = 1)");

inline const QString kAddPatientTypeSql =
    QStringLiteral("ALTER TABLE Patient_T ADD COLUMN Patient_Type_ID INTEGER");
// Text columns compare without regard to case everywhere else; the added one does too.
inline const QString kAddAssistingSql =
    QStringLiteral("ALTER TABLE Visit_T ADD COLUMN Assisting_NV TEXT COLLATE NOCASE");
inline const QString kCreateCptFavoritesSql = QStringLiteral(
    "CREATE TABLE lkPalmCPT_T ( CPT_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "CPT_Number_NV TEXT COLLATE NOCASE, CPT_Desc_NV TEXT COLLATE NOCASE, "
    "CPT_Sync_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Sync_BT IN (0, 1)), CPT_Year_IN INTEGER, "
    "CPT_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Inactive_BT IN (0, 1)) )");
inline const QString kInitializePatientTypeSql = QStringLiteral("UPDATE Patient_T SET Patient_Type_ID = ?");

// The main list reads the physician of each visit's latest charge for every visit at once: this index
// holds the whole answer in the order the list reads it, so the engine neither sorts nor reads the charge
// rows. Created when missing; a file that has it is not changed.
inline const QString kChargeLatestPhysicianIndex = QStringLiteral("Charge_T_Visit_Latest");
inline const QString kChargeLatestPhysicianIndexSql =
    QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON Charge_T "
                   "(Visit_ID, Procedure_Date_SD DESC, Charge_ID, Charging_Physician_NV)")
        .arg(kChargeLatestPhysicianIndex);

// Adds the indexes the desktop's lists need and the database lacks; a database that has them is only read.
void addListIndexes(DbConnection& connection);
// The names of the database's indexes, in lower case, read from its catalogue.
QSet<QString> indexNames(DbConnection& connection);

// Rows that both programs add when they are missing (a charging physician named after a HotSync user, a
// code or a favourite the handheld brings) may be added by two PCs at the same moment. A unique index on
// what names such a row lets the database keep one: the insert that comes second adds nothing
// (kInsertIfMissing) and both read the one row's key.
struct UniqueKey {
    QString index;
    QString table;
    QString columns; // the indexed columns, as the CREATE INDEX statement names them
};
const QList<UniqueKey>& uniqueKeys();
QString createUniqueKeySql(const UniqueKey& key);
// Appended to an INSERT that adds a row only when no row of the same name is there.
inline const QString kInsertIfMissing = QStringLiteral(" ON CONFLICT DO NOTHING");

// The installation makes them (data/schema.sql), and the upgrade that makes lkPalmCPT_T makes its key with
// it. Creates the unique indexes the database lacks, each on its own; a database that has them all is
// only read (no schema change, no lock, no warning). A table that already holds two rows of one name keeps
// them, and its index stays off until someone removes one of them (the index is tried again at each
// start): the practice's rows, and the charges that refer to them, are never merged or dropped behind its
// back. Returns a text for each index left off (its table and why).
QStringList addUniqueKeys(DbConnection& connection);

// Prefs_T.Refresh_Count_IN counts the HotSyncs that set Refresh_Status_BT. The flag alone reaches one
// desktop program only (the first to see it clears it); with several PCs on one database each program
// compares the count with the one it last noticed.
inline const QString kProbeRefreshCountSql = QStringLiteral("SELECT Refresh_Count_IN FROM Prefs_T WHERE 1 = 0");
inline const QString kAddRefreshCountSql =
    QStringLiteral("ALTER TABLE Prefs_T ADD COLUMN Refresh_Count_IN INTEGER NOT NULL DEFAULT 0");

bool hasRefreshCount(DbConnection& connection);
// Adds the count when the database lacks it; true when the database has it afterwards. A database that
// cannot take it (a login that may not alter tables) keeps the flag alone, as before: no error.
bool addRefreshCount(DbConnection& connection);

// Two PCs (or a desktop and a HotSync) that start together on a database that lacks what start-up adds
// would each find the same parts missing, and the second's statement would fail on the first's (a column,
// a table or an index that exists by then). Each such change runs here, in a transaction of its own that
// first takes the schema lock (on a server an advisory lock held to the commit, on a file the engine's
// write lock), and `change` looks again under it. Throws the BrevoroError of a failing statement.
void changeSchema(DbConnection& connection, const std::function<void()>& change);
// Whether the database has the column or the table now, read from its catalogue: no failing probe,
// which would end a server's transaction.
bool hasColumn(DbConnection& connection, const QString& table, const QString& column);
bool hasTable(DbConnection& connection, const QString& table);
// The columns the database has of each of `tables`, by table, every name in lower case; a table the
// database lacks is not among them. One read of the catalogue: a check that nothing is missing, made
// before any schema change and its lock.
QHash<QString, QSet<QString>> columnsOf(DbConnection& connection, const QStringList& tables);

// What one pass of an upgrade found missing.
struct MissingParts {
    bool patientType = false;
    bool assisting = false;
    bool cptFavorites = false;
    bool any() const { return patientType || assisting || cptFavorites; }
};

// Adds the missing parts in one transaction: all of them or, when one fails, none (the BrevoroError of
// the failing statement goes to the caller).
void addMissingParts(DbConnection& connection, const MissingParts& missing);

} // namespace brevoro::schema
