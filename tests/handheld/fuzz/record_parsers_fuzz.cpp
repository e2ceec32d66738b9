// libFuzzer harness for the handheld record parsers: any bytes either parse or give a RecordError,
// never a crash or a read outside the record; and whatever parses completely builds again into a
// record of exactly its computed length that parses and builds to the same bytes.
#include "handheld/BrevoroPrefs.h"
#include "handheld/EMICD9.h"
#include "handheld/PtCharge.h"
#include "handheld/PtPatient.h"
#include "handheld/PtVisit.h"
#include "handheld/clsCPTFavorites.h"
#include "handheld/clsPalmPrefrences.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace brevoro::conduit;

void require(bool condition) {
    if (!condition)
        std::abort();
}

// A failed parse names the class and ends with exactly one failure entry.
template <typename Record> void checkFailure(const Parsed<Record>& parsed, const QString& module) {
    if (parsed.complete)
        return;
    require(!parsed.errors.isEmpty());
    require(parsed.errors.last().module == module);
}

// parse -> build -> parse -> build: the two builds agree, and each has the length the class computes.
template <typename Record, typename ParseFn, typename BuildFn, typename LengthFn>
void checkRoundTrip(const QByteArray& input, ParseFn parse, BuildFn build, LengthFn length,
                    const QString& module) {
    const Parsed<Record> first = parse(input);
    checkFailure(first, module);
    if (!first.complete)
        return;
    const BuiltRecord built = build(first.record);
    if (!built.ok()) {
        require(built.bytes.isEmpty());
        return; // a value the record cannot hold, e.g. a record longer than the limit
    }
    require(built.bytes.size() == length(first.record));
    const Parsed<Record> second = parse(built.bytes);
    require(second.complete);
    const BuiltRecord rebuilt = build(second.record);
    require(rebuilt.ok());
    require(rebuilt.bytes == built.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    checkRoundTrip<PtPatient>(
        input, PtPatient::ParsePatient, [](const PtPatient& r) { return r.CreatePatientDBRecord(); },
        [](const PtPatient& r) { return r.GetPatientRecordLength(); }, QStringLiteral("PtPatient"));
    checkRoundTrip<PtVisit>(
        input, PtVisit::ParseVisit, [](const PtVisit& r) { return r.CreateVisitDBRecord(); },
        [](const PtVisit& r) { return r.GetVisitRecordLength(); }, QStringLiteral("PtVisit"));
    checkRoundTrip<PtCharge>(
        input, PtCharge::ParseCharge, [](const PtCharge& r) { return r.CreateChargeDBRecord(); },
        [](const PtCharge& r) { return r.GetChargeRecordLength(); }, QStringLiteral("PtCharge"));
    checkRoundTrip<EMICD9>(
        input, EMICD9::ParseEMICD, [](const EMICD9& r) { return r.CreateEMICDDBRecord(); },
        [](const EMICD9& r) { return r.GetEMRecordLength(); }, QStringLiteral("EMICD9"));
    checkRoundTrip<clsCPTFavorites>(
        input, clsCPTFavorites::ParseCPTFav,
        [](const clsCPTFavorites& r) { return r.CreateCPTFavDBRecord(); },
        [](const clsCPTFavorites& r) { return r.GetCPTFavRecordLength(); },
        QStringLiteral("clsCPTFavorites"));
    checkRoundTrip<BrevoroPrefs>(
        input, BrevoroPrefs::ParsePref, [](const BrevoroPrefs& r) { return r.CreatePrefDBRecord(); },
        [](const BrevoroPrefs& r) { return r.GetPrefRecordLength(); }, QStringLiteral("BrevoroPrefs"));

    const Parsed<clsPalmPrefrences> block = clsPalmPrefrences::Parse(input);
    checkFailure(block, QStringLiteral("clsPalmPreferences"));
    require(block.complete == (input.size() >= clsPalmPrefrences::kBlockLength));
    return 0;
}
