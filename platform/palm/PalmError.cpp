#include "platform/palm/PalmError.h"

namespace brevoro::palm {

PalmError::PalmError(qint32 number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
      m_source(source) {}

} // namespace brevoro::palm
