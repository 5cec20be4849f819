#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/, in build-fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for SECONDS (default 5) from its seed corpus: the
# project's own scenes, prefabs, participant scripts and pictures, and the small seeds under
# fuzz/corpus/. ./test.sh runs it with the default; for a longer hunt:
#     tools/test-fuzz.sh 600            # every harness 10 minutes
#     tools/test-fuzz.sh 600 wav        # one of them
# What a run adds to the corpus stays in build-fuzz/corpus/NAME and is read again next time; an
# input that crashes is written to build-fuzz/findings/NAME/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
evacvr_ensure_fuzz_packages

seconds=${1:-5}
shift || true
declare -A seeds=(
  [scene_loader]="scenes tests/fixtures/io"
  [participant_script]="tests/scripts"
  [wav]="fuzz/corpus/wav"
  [picture]="content/pictures"
  [form_body]="fuzz/corpus/form_body"
)
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(scene_loader participant_script wav picture form_body)

CC=clang CXX=clang++ evacvr_configure build-fuzz -DEVACVR_FUZZ=ON -DEVACVR_TESTS=OFF \
  -DEVACVR_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
evacvr_compile build-fuzz "${names[@]/#/fuzz_}"

for name in "${names[@]}"; do
  [ -n "${seeds[$name]:-}" ] || evacvr_die "no harness named $name"
  corpus=build-fuzz/corpus/$name
  findings=build-fuzz/findings/$name
  mkdir -p "$corpus" "$findings"
  log=build-fuzz/fuzz-$name.log
  # shellcheck disable=SC2086 # the seed folders are words
  if ! ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz/fuzz_$name -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" ${seeds[$name]} >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    evacvr_die "fuzz_$name found a fault (input in $findings/, log $log)"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz_$name: ${runs:-?} inputs in ${seconds} s, no fault"
done
