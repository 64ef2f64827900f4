#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each one for a while.
#
#   scripts/fuzz.sh [SECONDS_EACH] [TARGET...]
#
# SECONDS_EACH defaults to 30 (what CI runs); give 3600 or more for a long run. Each
# target starts from its seed corpus in fuzz/corpus/<target>/ and keeps the inputs it
# finds new in build-fuzz/corpus/<target>/ (reused by the next run). An input that
# crashes, hangs or breaks a checked promise is saved in build-fuzz/findings/ and
# makes the script fail; run the target on that file to see it again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_clipboard_import fuzz_settings_file fuzz_connection_string fuzz_dates_numbers fuzz_tile_url
           fuzz_mbtiles_tile
           fuzz_rtf_text fuzz_coordinates fuzz_update_stamp fuzz_release_manifest)
fi

build="$root/build-fuzz"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHIDROVAL_FUZZ=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# Qt keeps some allocations for the life of the process on purpose; leak reports would
# be about those, not about the code under test.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  log="$build/findings/$t.log"
  if "$build/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" "$corpus" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    outcome="nothing found"
  else
    outcome="FOUND A FAULT (see $log)"
    failed=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "$t: $runs executions in ${seconds} s, ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l) inputs: $outcome"
done
exit $failed
