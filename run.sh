#!/usr/bin/env bash
# Builds evacvr and starts it. Arguments go to the application (see ./run.sh --help).
# Installs the Debian packages it needs when they are missing.
#
# Form responses go to a collector started for the session on a loopback port (its database and
# the export command are printed at the end), unless a form URL is given (--form-url or
# EVACVR_FORM_URL). On a machine without a display and with no arguments, the bundled demo visit
# runs headless and its log and record are written under build/demo/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
evacvr_ensure_packages
# ./run.sh --phone [serve options]: the page for phones, served and collected on the network.
[ "${1:-}" = "--phone" ] && { shift; exec tools/phone-session.sh "$@"; }
[ -f build/CMakeCache.txt ] || evacvr_configure build
evacvr_compile build evacvr evacvr-collect >&2

app=(./build/evacvr "$@")
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  demo=tests/scripts/visit.json
  [ -f "$demo" ] || demo=tests/scripts/menu-greek.json
  mkdir -p build/demo
  echo "evacvr: no display; running the demo visit $demo headless" >&2
  app=(./build/evacvr --headless --script "$demo" --log-jsonl build/demo/log.jsonl
       --record-out build/demo/record.json)
  trap 'echo "evacvr: log in build/demo/log.jsonl, record in build/demo/record.json" >&2' EXIT
fi
tools/collector-session.sh build/collector/evacvr-collect "${app[@]}"
