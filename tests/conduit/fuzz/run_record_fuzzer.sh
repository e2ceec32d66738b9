#!/usr/bin/env bash
# Builds the handheld record parsers with libFuzzer and AddressSanitizer and runs them for a bounded
# time. Usage: run_record_fuzzer.sh SOURCE_DIR WORK_DIR [SECONDS]
# Exit 77 (skipped) when clang++ or Qt6Core's pkg-config data is missing.
set -euo pipefail
src=$1
work=$2
seconds=${3:-20}

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: skipping"; exit 77; }
qt_flags=$(pkg-config --cflags --libs Qt6Core 2>/dev/null) || { echo "pkg-config Qt6Core not found: skipping"; exit 77; }

mkdir -p "$work/corpus" "$work/artifacts"
records=$src/conduit/records
palm=$src/platform/palm
# -fPIC: Qt is built with reduced relocations and refuses non-PIC code.
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" \
    "$src/tests/conduit/fuzz/record_parsers_fuzz.cpp" \
    "$records/RecordError.cpp" "$records/RecordReader.cpp" "$records/RecordWriter.cpp" \
    "$records/PalmOSDateType.cpp" "$records/PtPatient.cpp" "$records/PtVisit.cpp" "$records/PtCharge.cpp" \
    "$records/EMICD9.cpp" "$records/clsCPTFavorites.cpp" "$records/BrevoroPrefs.cpp" \
    "$records/clsPalmPrefrences.cpp" \
    "$palm/ByteArrayUtility.cpp" "$palm/Cp1252.cpp" "$palm/PalmError.cpp" \
    $qt_flags -o "$work/record_fuzzer"

# Seeds: the empty patient record, a visit, a charge and a preference block.
printf '\x00\x00\x00\x01\x00\x00\x00\x00\x01\x02\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00' \
    >"$work/corpus/seed-patient"
printf '\x00\x00\x00\x58\xff\xff\xff\xfd\xff4B\x00x\x00y\x00z\x00n\x00\xca\xae\x00\x01a\x00b\x00c\x00\x00\x03' \
    >"$work/corpus/seed-visit"
printf '\xff\xff\xff\xff\x00\x00\x00\x58' >"$work/corpus/seed-charge"
printf '99223\x00Admit\x00\x00\x00\x00\x00\xca\xae\x00\x00' >>"$work/corpus/seed-charge"
printf '\x01\x00\x00\x02\x41\x20\x30\x40\xff\xff\xff\xf0abc\x00xxxxxxx\x80\xc8\x00\x01\x09\x01\x02\x01' \
    >"$work/corpus/seed-prefs"

"$work/record_fuzzer" "$work/corpus" -artifact_prefix="$work/artifacts/" \
    -max_total_time="$seconds" -max_len=2048 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
