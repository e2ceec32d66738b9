/*
 * Turns the two expected kinds of record failure into a returned RecordError, so a caller can go
 * on without catching; an empty result means success. Exceptions of other types pass through to
 * the caller.
 */
#include "conduit/records/RecordError.h"

#include "platform/palm/PalmError.h"

namespace brevoro::conduit {

namespace {
const QString kConduitSource = QStringLiteral("brevoro_conduit");
}

RecordFault::RecordFault(qint32 number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

std::optional<RecordError> runRecordOperation(const QString& module, const QString& procedure,
                                              const std::function<void()>& body) {
    try {
        body();
        return std::nullopt;
    } catch (const palm::PalmError& e) {
        // A PalmError keeps its own source, while a RecordFault, which carries none, gets the
        // conduit's.
        return RecordError{module, procedure, e.number(), e.source(), e.description()};
    } catch (const RecordFault& e) {
        return RecordError{module, procedure, e.number(), kConduitSource, e.description()};
    }
}

} // namespace brevoro::conduit
