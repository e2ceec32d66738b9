/*
 * Seeds a file database and a server database alike and reduces what they give back to lists of
 * text, so that engines with different types, row orders and error messages can be compared. A
 * test runs its statements on both sides, notes the outcomes through the text helpers and hands
 * both notes to the difference check. The table comparison then shows what the writes left behind.
 */
#include "support/EnginePair.h"

#include "common/QueryRows.h"
#include "common/Schema.h"

#include <QRegularExpression>

namespace brevoro::test {

EnginePair::EnginePair(const QString& seed) {
    m_file.exec(seed);
    m_server.exec(seed);
}

QStringList EnginePair::tablesThatDiffer() const {
    QStringList differ;
    for (const QString& name : schema::tableNames()) {
        QStringList columns;
        for (const schema::Column& c : schema::table(name)->columns)
            columns.append(c.name);
        // The columns are named in the order of the schema, so a different column order in one
        // database does not count. Without an ORDER BY the rows may come in any order, hence the
        // sorting below; a row held twice on one side and once on the other still differs.
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), name);
        QStringList onFile = m_file.rows(sql);
        QStringList onServer = m_server.rows(sql);
        onFile.sort();
        onServer.sort();
        if (onFile != onServer)
            differ.append(
                QStringLiteral("%1: on the file [%2], on the server [%3]")
                    .arg(name, onFile.join(QStringLiteral("; ")), onServer.join(QStringLiteral("; "))));
    }
    return differ;
}

// The seed needs upgraded fixtures, as Patient_Type_ID and lkPalmCPT_T come with the upgrade. The
// last names 'B' and 'b' show whether a statement treats case alike on both engines.
QString catalogueSeed() {
    return QStringLiteral(
        "INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, "
        "Physician_ID, "
        "Last_Update_Date_DT, Add_To_Palm_BT, Inactive_BT, Patient_Type_ID) VALUES "
        "(2, 'A', 'Adams', 'Ann', '1950-01-02', 2, '2005-03-14 09:05:00', 1, 0, 0), "
        "(3, 'B', 'B', 'Bob', NULL, 2, '2005-03-01 00:00:00', 0, 0, 1), "
        "(4, NULL, 'b', NULL, '1960-05-06', NULL, NULL, 1, 1, 0);"
        "INSERT INTO Visit_T (Visit_ID, Patient_ID, DOA_SD, Discharge_SD, Room_NV, Last_Update_Date_DT, "
        "Add_To_Palm_BT, Inactive_BT) VALUES "
        "(2, 2, '2005-03-14', NULL, 'B', '2005-03-14 09:05:00', 1, 0), "
        "(3, 2, '2005-03-01', '2005-03-14', NULL, NULL, 0, 0), "
        "(4, 3, NULL, NULL, '12', '2005-01-01 00:00:00', 1, 0);"
        "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, "
        "Procedure_Date_SD, "
        "Charging_Physician_NV, Record_Status_IN, Last_Update_Date_DT) VALUES "
        "(2, 2, 2, 1, 2, 1, '2005-03-14', 'B', 0, '2005-03-14 09:05:00'), "
        "(3, 2, 3, 2, 3, 2, NULL, NULL, 1, NULL), "
        "(4, 3, 2, 1, 2, 1, '2005-03-01', 'Dr B', 0, '2005-03-01 00:00:00');"
        "INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Hidden_BT) VALUES ('B', 0), ('Dr C', 1);"
        "INSERT INTO lkPalmCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Sync_BT, CPT_Year_IN, CPT_Inactive_BT) "
        "VALUES ('99218', 'B', 1, 2005, 0), ('99219', NULL, 0, NULL, 1);"
        "INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) VALUES "
        "('038.9', 'B', 1, 2005), ('486', NULL, 0, NULL);");
}

QString outcomeDifference(const QString& sql, const QStringList& onFile, const QStringList& onServer) {
    static const QRegularExpression schemaChange(QStringLiteral("^\\s*(ALTER|CREATE|DROP)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const auto failed = [](const QStringList& outcome) {
        return outcome.value(0).startsWith(QStringLiteral("failed"));
    };
    const QString both =
        QStringLiteral("on the file: %1\non the server: %2").arg(onFile.join(u'\n'), onServer.join(u'\n'));
    if (sql.contains(schemaChange))
        return failed(onFile) == failed(onServer) ? QString() : both;
    // The file's failure has to be asked for, since two equal failure texts would pass as the same
    // outcome. A failure on the server alone already makes the lists differ.
    if (failed(onFile) || onFile != onServer)
        return both;
    return {};
}

QString comparableCell(const QVariant& value) {
    // Null is settled first, because a Null of type Bool would otherwise read as 0.
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

QStringList comparableRows(QStringList rows) {
    rows.sort();
    return rows;
}

bool comparedWithKey(const QString& sql, int marker) {
    qsizetype at = -1;
    // For marker 1 in "Room_NV = ? AND Visit_ID = ?" the loop stops at the second '?'; the text
    // before it ends in "Visit_ID = ", so the answer is true. Marker 0 leaves "Room_NV = " and
    // gives false, as does a marker beyond the last '?'.
    for (int i = 0; i <= marker; ++i)
        if ((at = sql.indexOf(u'?', at + 1)) < 0)
            return false;
    static const QRegularExpression key(QStringLiteral("_ID\\s*=\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return sql.left(at).contains(key);
}

QStringList rowsRead(QSqlQuery& query) {
    data::QueryRows read;
    // The text begins with "failed" so that outcomeDifference() takes it for a failure and not for
    // a row.
    if (!data::readRows(query, read))
        return {QStringLiteral("failed while reading")};
    QStringList rows;
    for (const QVariantList& row : read.rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells.append(comparableCell(cell));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

} // namespace brevoro::test
