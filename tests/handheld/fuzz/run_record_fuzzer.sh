#!/usr/bin/env bash
# Builds the handheld record parsers with libFuzzer and AddressSanitizer and runs them for a bounded
# time. Usage: run_record_fuzzer.sh SOURCE_DIR WORK_DIR [SECONDS]
# Exit 77 (skipped) when clang++ or Qt6Core's pkg-config data is missing (see fuzz_lib.sh).
set -euo pipefail
src=$1
work=$2
seconds=${3:-20}

# shellcheck source=../../support/fuzz_lib.sh
source "$src/tests/support/fuzz_lib.sh"
fuzz_require_toolchain

mkdir -p "$work/corpus" "$work/artifacts"
records=$src/handheld
palm=$src/platform/palm
fuzz_build "$src" "$work/record_fuzzer" "$src/tests/handheld/fuzz/record_parsers_fuzz.cpp" \
    "$records/RecordError.cpp" "$records/RecordReader.cpp" "$records/RecordWriter.cpp" \
    "$records/PalmOSDateType.cpp" "$records/PtPatient.cpp" "$records/PtVisit.cpp" "$records/PtCharge.cpp" \
    "$records/EMICD9.cpp" "$records/clsCPTFavorites.cpp" "$records/BrevoroPrefs.cpp" \
    "$records/clsPalmPrefrences.cpp" \
    "$palm/ByteArrayUtility.cpp" "$palm/Cp1252.cpp" "$palm/PalmError.cpp" "$src/common/Error.cpp"

# Seeds: the empty patient record, a visit, a charge and a preference block.
printf '\x00\x00\x00\x01\x00\x00\x00\x00\x01\x02\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00' \
    >"$work/corpus/seed-patient"
printf '\x00\x00\x00\x58\xff\xff\xff\xfd\xff4B\x00x\x00y\x00z\x00n\x00\xca\xae\x00\x01a\x00b\x00c\x00\x00\x03' \
    >"$work/corpus/seed-visit"
printf '\xff\xff\xff\xff\x00\x00\x00\x58' >"$work/corpus/seed-charge"
printf '99223\x00Admit\x00\x00\x00\x00\x00\xca\xae\x00\x00' >>"$work/corpus/seed-charge"
printf '\x01\x00\x00\x02\x41\x20\x30\x40\xff\xff\xff\xf0abc\x00xxxxxxx\x80\xc8\x00\x01\x09\x01\x02\x01' \
    >"$work/corpus/seed-prefs"

fuzz_run "$work/record_fuzzer" "$work" 2048 "$seconds"
