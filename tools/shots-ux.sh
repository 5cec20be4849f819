#!/bin/sh
# Screenshots of what the participant sees, each reached from the menu by a script written by
# tools/shots-ux/make.py.
#   tools/shots-ux.sh [build-dir]     writes docs/screenshots/ux-<name>.png
exec "$(dirname "$0")/shots-run.sh" tools/shots-ux ux- 1.5 640x360 "$@"
