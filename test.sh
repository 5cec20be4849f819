#!/usr/bin/env bash
# Checks the tree's conventions (tools/checks.sh), then builds evacvr and passes every test: once
# in a normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded
# areas under ThreadSanitizer. Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
source tools/checks.sh
evacvr_ensure_packages
evacvr_check_tree

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
jobs=$(nproc)

evacvr_configure build -DEVACVR_WERROR=$werror -DEVACVR_TESTS=ON -DEVACVR_BENCH=ON
evacvr_compile build
ctest --test-dir build --output-on-failure -j "$jobs" || evacvr_die "tests failed in build/"

evacvr_configure build-asan -DEVACVR_WERROR=$werror -DEVACVR_SANITIZE=ON -DEVACVR_TESTS=ON \
  -DEVACVR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
evacvr_compile build-asan
# A test that fails is run once more: on a busy machine the leak checker's own tracer can crash
# at exit while the software GL driver's threads are still ending (seen once, in two GL tests of
# one run); a real fault fails both times.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --repeat until-pass:2 || evacvr_die "tests failed under the sanitizers (build-asan/)"

evacvr_check_threads -DEVACVR_WERROR=$werror

tools/test-fuzz.sh 5 || evacvr_die "a fuzz harness found a fault (build-fuzz/)"
tools/test-web.sh || evacvr_die "the page's browser tests failed (build-web/)"

echo "evacvr: all checks and tests passed (build/, build-asan/, build-tsan/, the fuzz harnesses in build-fuzz/ and the page in build-web/)"
