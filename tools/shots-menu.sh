#!/bin/sh
# Screenshots of the main menu, each reached by a script in tools/shots-menu/.
#   tools/shots-menu.sh [build-dir]     writes docs/screenshots/<name>.png
exec "$(dirname "$0")/shots-run.sh" tools/shots-menu "" 0.5 640x360 "$@"
