#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace brevoro::palm {

// A field assignment from the command line: `Name=value`.
using FieldValue = QPair<QString, QString>;
using FieldValues = QList<FieldValue>;

// The kinds of handheld record that palmdb writes and reads, each with the database the handheld
// application keeps it in.
class RecordKind {
public:
    virtual ~RecordKind() = default;

    virtual QString name() const = 0;
    virtual QString databaseName() const = 0;
    virtual QStringList fieldNames() const = 0;

    // The record's bytes after the assignments, starting from `existing` (empty: a new record).
    // PalmError InvalidArgument naming the field for an unknown field or a value that does not fit.
    virtual QByteArray apply(const QByteArray& existing, const FieldValues& values) const = 0;
    // The record's fields as text, in record order, as far as the bytes could be read; what could not
    // be read, or read as no valid value, is added to `problems`.
    virtual FieldValues describe(const QByteArray& bytes, QStringList& problems) const = 0;
};

// patient, visit, charge, preference, icd9fav, cptfav.
const RecordKind* recordKind(const QString& name);
// The kind kept in a database of that name, if any.
const RecordKind* recordKindForDatabase(const QString& databaseName);
QStringList recordKindNames();

// Splits "Name=value" arguments. PalmError InvalidArgument for an argument without '='.
FieldValues parseFieldValues(const QStringList& arguments);

} // namespace brevoro::palm
