#include "desktop/codes/SpecialtySeed.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/PrefsRow.h"
#include "desktop/core/deBrevoroPC.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace brevoro::codes {

namespace {

// Column positions of a master row: 1 the CPT table, 2 its display name, 3 the ICD-9 table.
constexpr int kCptTableColumn = 1;
constexpr int kDisplayColumn = 2;
constexpr int kIcdTableColumn = 3;

void requireKnownTable(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    bool listed = false;
    for (const Specialty& s : masterSpecialties())
        listed = listed || s.icdTable == name;
    const QStringList tables = deBrevoroPC::instance().BrevoroConnPC().database().tables();
    if (!listed || !identifier.match(name).hasMatch() || !tables.contains(name, Qt::CaseInsensitive))
        throw BrevoroError(
            errnum::kTableNotFound,
            QStringLiteral("The specialty table '%1' is not one of the specialty master list's "
                           "tables in this database.")
                .arg(name));
}

} // namespace

QList<Specialty> masterSpecialties() {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.isOpen(cmd::MasterTableList))
        de.close(cmd::MasterTableList);
    ResultSet& rs = de.run(cmd::MasterTableList); // left open: the picker's list is bound to it
    QList<Specialty> list;
    for (int row = 0; row < rs.recordCount(); ++row)
        list.append({rs.value(row, kCptTableColumn).toString(), rs.value(row, kDisplayColumn).toString(),
                     rs.value(row, kIcdTableColumn).toString()});
    return list;
}

int seedFromSpecialty(const Specialty& specialty) {
    requireKnownTable(specialty.icdTable);
    deBrevoroPC& de = deBrevoroPC::instance();
    DbConnection& connection = de.BrevoroConnPC();
    DbConnection::Transaction transaction(connection);

    ResultSet& prefs = prefsrow::requery();
    prefs.moveFirst();
    prefs.setField(col::CPT_Speciality_DB_NV, specialty.cptTable);
    prefs.setField(col::ICD_Speciality_DB_NV, specialty.icdTable);

    // The name was checked against the master list and the database's tables above. Every row is read
    // before the first is written: a server's connection holds one open result at a time, and a write
    // in the middle of the read would end it after its first row.
    QList<QVariantList> rows;
    {
        QSqlQuery source = connection.exec(
            QStringLiteral("SELECT Code_Number_NV, Code_Desc_NV, Code_Year_IN, Code_Inactive_BT FROM \"%1\"")
                .arg(specialty.icdTable));
        while (source.next())
            rows.append({source.value(0), source.value(1), source.value(2), source.value(3)});
    }
    if (de.isOpen(cmd::ICDTable))
        de.close(cmd::ICDTable);
    ResultSet& icd = de.run(cmd::ICDTable);
    for (const QVariantList& row : rows)
        icd.addRow({{col::ICD_Number_NV, row[0]},
                    {col::ICD_Desc_NV, row[1]},
                    {col::ICD_Year_IN, row[2]},
                    {col::ICD_Inactive_BT, row[3].isNull() ? QVariant(0) : row[3]}});
    const int copied = int(rows.size());
    transaction.commit();
    return copied;
}

} // namespace brevoro::codes
