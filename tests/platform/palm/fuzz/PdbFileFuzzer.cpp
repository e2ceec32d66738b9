// libFuzzer harness for the Palm database reader: any input either parses or is a PalmError, and
// whatever parses writes out and reads back to the same database.
#include "platform/palm/PalmError.h"
#include "platform/palm/PdbFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevoro::palm;
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    PdbFile parsed;
    try {
        parsed = PdbFile::parse(input, QStringLiteral("fuzz.pdb"));
    } catch (const BrevoroError& e) {
        if (e.number() != errors::DamagedDatabase)
            std::abort();
        return 0;
    }
    // A parsed database obeys the writer's rules, and a round trip changes nothing.
    const QByteArray written = parsed.serialize();
    const PdbFile reread = PdbFile::parse(written, QStringLiteral("fuzz.pdb"));
    if (reread.name != parsed.name || reread.attributes != parsed.attributes ||
        reread.records != parsed.records || reread.resources != parsed.resources ||
        reread.appInfo != parsed.appInfo || reread.sortInfo != parsed.sortInfo ||
        reread.uniqueIdSeed != parsed.uniqueIdSeed || reread.serialize() != written)
        std::abort();
    return 0;
}
