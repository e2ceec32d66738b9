#pragma once

#include "common/Error.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <functional>

namespace brevoro::conduit {

class DE1;

// Reports an error that a procedure handled itself: module, procedure and the error. The sync run
// writes it as its Sync Error block.
using SyncErrorReporter =
    std::function<void(const QString& module, const QString& procedure, const BrevoroError& error)>;

// The code texts of a handheld charge record, from the identifiers that Charge_T holds. Identifier 1 is
// every code table's blank row: its text is empty and the database is not asked. An identifier no row
// has gives the empty text. Any failure (also a Null in the column) is reported as module "modCodes"
// with the function's name, and gives the empty text.
//
// A text once read is kept for the life of the object, so each code is read once however many charges
// carry it: one object serves one transaction, in which the code tables do not change. A failure is not
// kept; the next call asks the database again.
class CodeLookups {
public:
    CodeLookups(DE1& de, SyncErrorReporter report);

    QString GetCPTNumber(qint64 cptId);
    QString GetCPTDescription(qint64 cptId);
    QString GetModifierNumber(qint64 modifierId);
    QString GetModifierDescription(qint64 modifierId);
    QString GetICDNumber(qint64 icdId);
    QString GetICDDescription(qint64 icdId);

private:
    QString lookup(const QString& function, const QString& command, const QString& column, qint64 id);

    DE1& m_de;
    SyncErrorReporter m_report;
    QHash<QPair<QString, qint64>, QString> m_read; // by command and identifier
};

} // namespace brevoro::conduit
