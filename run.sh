#!/usr/bin/env bash
# Builds evacvr and starts it. Arguments go to the application (see ./run.sh --help).
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
evacvr_ensure_packages
[ -f build/CMakeCache.txt ] || evacvr_configure build
evacvr_compile build evacvr >&2
exec ./build/evacvr "$@"
