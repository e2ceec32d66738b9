#pragma once

#include "common/ResultSet.h"

#include <QObject>
#include <QPointer>

namespace brevoro {

// A window's binding to a shared result set. A window binds its data controls while it is open and
// unbinds them when it closes, so other code (the HotSync notice) can tell from holdsResultSet()
// whether the window currently shows data that needs refreshing.
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(const QString& objectName, QObject* parent = nullptr);

    ResultSet* Recordset() const { return m_recordset.data(); }
    void setRecordset(ResultSet* recordset);
    void unbind() { setRecordset(nullptr); }
    // True while a result set is bound and open.
    bool holdsResultSet() const { return m_recordset && m_recordset->isOpen(); }

signals:
    void recordsetChanged(brevoro::ResultSet* recordset);

private:
    QPointer<ResultSet> m_recordset;
};

} // namespace brevoro
