#!/usr/bin/env bash
# Builds the .pdb reader with libFuzzer and AddressSanitizer and runs it for a bounded time.
# Usage: run_pdb_fuzzer.sh SOURCE_DIR WORK_DIR [SECONDS]
# Exit 77 (skipped) when clang++ or Qt6Core's pkg-config data is missing (see fuzz_lib.sh).
set -euo pipefail
src=$1
work=$2
seconds=${3:-20}

# shellcheck source=../../../support/fuzz_lib.sh
source "$src/tests/support/fuzz_lib.sh"
fuzz_require_toolchain

mkdir -p "$work/corpus" "$work/artifacts"
palm=$src/platform/palm
fuzz_build "$src" "$work/pdb_fuzzer" "$src/tests/platform/palm/fuzz/PdbFileFuzzer.cpp" \
    "$palm/PdbFile.cpp" "$palm/Cp1252.cpp" "$palm/PalmError.cpp" "$src/common/Error.cpp" "$palm/FileIo.cpp" \
    "$src/common/OwnerOnlyFile.cpp"

# Seeds: small record and resource databases written by Palm::PDB, when it is there.
script=$src/tests/platform/palm/palm_pdb_interop.pl
if perl -MPalm::PDB -MPalm::Raw -e1 2>/dev/null; then
    printf 'name\tSeed\ncreator\tZvek\ntype\tData\nresdb\t0\nappinfo\t00010203\nsortinfo\t0a0b\nrecord\t1\t64\t3\t6869\nrecord\t7\t128\t0\t00\n' |
        perl "$script" write "$work/corpus/seed-records.pdb"
    printf 'name\tPrefs\ncreator\tpsys\ntype\tpref\nresdb\t1\nappinfo\t\nsortinfo\t\nrsrc\tZvek\t3\t0102030405\n' |
        perl "$script" write "$work/corpus/seed-resources.prc"
fi

fuzz_run "$work/pdb_fuzzer" "$work" 4096 "$seconds"
