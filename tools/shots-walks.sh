#!/bin/sh
# Screenshots of the tutorial room and the reflection walk, each reached from the menu by a script
# in tools/shots-walks/.
#   tools/shots-walks.sh [build-dir]     writes docs/screenshots/<name>.png
exec "$(dirname "$0")/shots-run.sh" tools/shots-walks "" 0.5 960x540 "$@"
