#!/usr/bin/env bash
# Builds the .pdb reader with libFuzzer and AddressSanitizer and runs it for a bounded time.
# Usage: run_pdb_fuzzer.sh SOURCE_DIR WORK_DIR [SECONDS]
# Exit 77 (skipped) when clang++ or Qt6Core's pkg-config data is missing.
set -euo pipefail
src=$1
work=$2
seconds=${3:-20}

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: skipping"; exit 77; }
qt_flags=$(pkg-config --cflags --libs Qt6Core 2>/dev/null) || { echo "pkg-config Qt6Core not found: skipping"; exit 77; }

mkdir -p "$work/corpus" "$work/artifacts"
palm=$src/platform/palm
# -fPIC: Qt is built with reduced relocations and refuses non-PIC code.
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" \
    "$src/tests/platform/palm/fuzz/PdbFileFuzzer.cpp" \
    "$palm/PdbFile.cpp" "$palm/Cp1252.cpp" "$palm/PalmError.cpp" "$palm/FileIo.cpp" \
    $qt_flags -o "$work/pdb_fuzzer"

# Seeds: small record and resource databases written by Palm::PDB, when it is there.
script=$src/tests/platform/palm/palm_pdb_interop.pl
if perl -MPalm::PDB -MPalm::Raw -e1 2>/dev/null; then
    printf 'name\tSeed\ncreator\tZvek\ntype\tData\nresdb\t0\nappinfo\t00010203\nsortinfo\t0a0b\nrecord\t1\t64\t3\t6869\nrecord\t7\t128\t0\t00\n' |
        perl "$script" write "$work/corpus/seed-records.pdb"
    printf 'name\tPrefs\ncreator\tpsys\ntype\tpref\nresdb\t1\nappinfo\t\nsortinfo\t\nrsrc\tZvek\t3\t0102030405\n' |
        perl "$script" write "$work/corpus/seed-resources.prc"
fi

"$work/pdb_fuzzer" "$work/corpus" -artifact_prefix="$work/artifacts/" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
