# Shared steps of the fuzz runs; sourced by each run_*_fuzzer.sh.

# Exits 77 (the test is skipped) when clang++ or Qt6Core's pkg-config data is missing; sets qt_flags.
fuzz_require_toolchain() {
    command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: skipping"; exit 77; }
    qt_flags=$(pkg-config --cflags --libs Qt6Core 2>/dev/null) || {
        echo "pkg-config Qt6Core not found: skipping"
        exit 77
    }
}

# fuzz_build SOURCE_DIR OUTPUT SOURCES...: one fuzzer with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer.
fuzz_build() {
    local src=$1 output=$2
    shift 2
    # -fPIC: Qt is built with reduced relocations and refuses non-PIC code.
    # shellcheck disable=SC2086
    clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$src" "$@" $qt_flags -o "$output"
}

# fuzz_run FUZZER WORK_DIR MAX_LEN SECONDS: runs it on WORK_DIR/corpus for a bounded time.
fuzz_run() {
    "$1" "$2/corpus" -artifact_prefix="$2/artifacts/" \
        -max_total_time="$4" -max_len="$3" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
}
