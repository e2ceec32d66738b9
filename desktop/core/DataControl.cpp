/*
 * Keeps a guarded pointer to a result set it does not own and signals when the binding changes.
 */
#include "desktop/core/DataControl.h"

namespace brevoro {

DataControl::DataControl(const QString& objectName, QObject* parent) : QObject(parent) {
    setObjectName(objectName);
}

void DataControl::setRecordset(ResultSet* recordset) {
    // A destroyed result set already reads as null here, so unbinding after that emits nothing.
    if (m_recordset == recordset)
        return;
    m_recordset = recordset;
    emit recordsetChanged(recordset);
}

} // namespace brevoro
