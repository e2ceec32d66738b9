#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <initializer_list>
#include <optional>
#include <string>

namespace brevoro {

// Error numbers the program relies on, as signed 32-bit values. Each number is named here once.
namespace errnum {
constexpr qint32 kObjectErrorBase = -2147221504;            // 0x80040000
constexpr qint32 kDetailsShow = kObjectErrorBase + 7025;    // ERR_DETAILS_SHOW 0x80041B71
constexpr qint32 kDetailsRefresh = kObjectErrorBase + 7525; // ERR_DETAILS_REFRESH 0x80041D65
constexpr qint32 kChargesRefresh = kObjectErrorBase + 5525; // 0x80041595

// The database provider's numbers. The data layer maps every engine failure to one of them.
constexpr qint32 kProviderUnspecified = -2147467259;   // 0x80004005: also "the database cannot be opened"
constexpr qint32 kMissingParameterValue = -2147217904; // 0x80040E10: the engine's "missing column"
constexpr qint32 kTableNotFound = -2147217865;         // 0x80040E37
constexpr qint32 kAuthenticationFailed = -2147217843;  // 0x80040E4D
constexpr qint32 kProviderTypeMismatch = -2147217913;  // 0x80040E07: a value the column's type cannot hold
constexpr qint32 kIntegrityViolation = -2147217873;    // 0x80040E2F: a key, unique or check rule refused
constexpr qint32 kDataOverflow = -2147217833;          // 0x80040E57: a value longer than its field takes
constexpr qint32 kResourceLocked = -2147217774;        // 0x80040E92: the file is locked by another program
constexpr qint32 kReadOnlyDatabase = -2147217911;      // 0x80040E09: no permission to write
// The system's own: the database server could not be reached (it ended the connection, or does not open
// it again). The provider gave its unspecified error here; a number of its own lets a HotSync end where
// the loss happened and say so once, and keeps it from being read as a missing database file.
constexpr qint32 kServerUnreachable = kObjectErrorBase + 8001; // 0x80041F41
// A file the system writes (a handheld database, a report exported as PDF) that cannot be written,
// renamed or removed, or a folder that cannot be made.
constexpr qint32 kFileUnwritable = kObjectErrorBase + 8101; // 0x80041FA5

// The record set's and the language's own numbers.
constexpr qint32 kConnectionClosed = 3709; // an operation on a closed connection
constexpr qint32 kObjectClosed = 3704;     // an operation on a closed result set
constexpr qint32 kObjectOpen = 3705;       // opening a result set that is open
constexpr qint32 kNoCurrentRecord = 3021;  // no current row (before the first or past the last)
constexpr qint32 kItemNotFound = 3265;     // no field of that name
constexpr qint32 kNotUpdatable = 3251;     // a write to a read-only result set
constexpr qint32 kBadArguments = 3001;     // arguments of the wrong type or out of range
constexpr qint32 kOverflow = 6;            // a value that does not fit its field
constexpr qint32 kTypeMismatch = 13;       // a text that reads as no number or no date
constexpr qint32 kInvalidUseOfNull = 94;   // Null where a value is needed
constexpr qint32 kSuppressedDataControlError = 16389;
constexpr qint32 kScriptingUnavailable = 430;
constexpr qint32 kColorDialogCancelled = 32755;
} // namespace errnum

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kProgramTitle = QStringLiteral("Brevoro");

// One entry of a connection's provider error list.
struct ProviderError {
    qint32 number = 0;
    QString description;
    bool operator==(const ProviderError&) const = default;
};
using ProviderErrors = QList<ProviderError>;

// A failure travelling from where it happened to the message the user sees: number, source, description.
class BrevoroError : public std::exception {
public:
    BrevoroError(qint32 number, QString description, QString source = {});

    qint32 number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    void setNumber(qint32 number) { m_number = number; }
    void setSource(QString source) { m_source = std::move(source); }
    void setDescription(QString description);

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

// "ADO Error <n>: <description>" CR LF per entry, in order; empty for an empty list.
QString providerErrorList(const ProviderErrors& errors);

// A procedure below the top: appends CR LF "Module: " module CR LF "Sub: " signature CR LF.
void appendModuleSub(BrevoroError& error, const QString& module, const QString& signature);

// A public method's wrapper. Prefixes the source with sourcePrefix + "."; unless the number is one of
// passOn, replaces the description by the header, the incoming text, "(Number: …, Source: …)" and the
// provider list; then sets the number to raiseWith when given.
void wrapForMethod(BrevoroError& error, const QString& sourcePrefix, const QString& header,
                   const ProviderErrors& providerErrors, std::initializer_list<qint32> passOn = {},
                   std::optional<qint32> raiseWith = std::nullopt);

// The wrapped text alone: header CR LF CR LF text CR LF "(Number: n, Source: s)" CR LF CR LF list.
QString wrappedDescription(const QString& header, const QString& description, qint32 number,
                           const QString& source, const ProviderErrors& providerErrors);

// A signature text: name "(" args joined by "," ")", no spaces; the bare name without arguments.
QString signatureText(const QString& name, const QStringList& args = {});

// A data control shows its own error unless the number is the one whose display is suppressed.
inline bool dataControlShowsError(qint32 number) {
    return number != errnum::kSuppressedDataControlError;
}

// Runs body; a BrevoroError leaving it gets the "Module:"/"Sub:" lines and is raised again.
template <typename Body> auto passUp(const QString& module, const QString& signature, Body&& body) {
    try {
        return body();
    } catch (BrevoroError& e) {
        appendModuleSub(e, module, signature);
        throw;
    }
}

} // namespace brevoro
