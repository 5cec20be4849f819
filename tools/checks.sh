# The conventions CI holds the tree to, beside the tests: generated files equal their generators'
# output, every C++ file is clang-formatted, includes follow the layers, and the threaded parts
# (HTTP client, collector, the program's requests) pass ThreadSanitizer. Sourced by test.sh after
# tools/setup.sh.

# Each check prints what is wrong and how to put it right, then fails the run.
evacvr_check_generated() {
  python3 tools/gen_all.py --check ||
    evacvr_die "generated files are stale: run python3 tools/gen_all.py and commit its output"
}

evacvr_check_format() {
  local EVACVR_PACKAGES=(clang-format)
  evacvr_ensure_packages
  local bad
  bad=$(git ls-files -z -- '*.h' '*.cpp' | xargs -0 -r clang-format --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  [ -z "$bad" ] ||
    evacvr_die "not clang-formatted (run clang-format -i on each):"$'\n'"$bad"
}

evacvr_check_layers() {
  python3 tools/check_layers.py || evacvr_die "includes cross a layer (listed above)"
}

# The tests of the areas with threads, built and run under ThreadSanitizer in build-tsan/.
evacvr_check_threads() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  evacvr_configure build-tsan -DEVACVR_TSAN=ON -DEVACVR_TESTS=ON -DEVACVR_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" "$@"
  evacvr_compile build-tsan test_core test_io test_net test_app test_collect test_gl
  local options="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp"
  TSAN_OPTIONS=$options \
    ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L '^(core|io|net|app|collect)$' ||
    evacvr_die "tests failed under ThreadSanitizer (build-tsan/)"
  # The window: its draw, the sound thread and the start's set-up thread share the app.
  SDL_VIDEODRIVER=offscreen TSAN_OPTIONS=$options \
    ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -R '^WindowedFace\.' ||
    evacvr_die "the window's tests failed under ThreadSanitizer (build-tsan/)"
}

# The quick checks, before anything is built.
evacvr_check_tree() {
  evacvr_check_generated
  evacvr_check_format
  evacvr_check_layers
}
