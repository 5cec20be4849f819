#!/bin/sh
# Screenshots of the evacuation scene, each reached from the menu by a script in tools/shots/.
#   tools/shots.sh [build-dir]     writes docs/screenshots/evacuation-<name>.png
exec "$(dirname "$0")/shots-run.sh" tools/shots evacuation- 1 960x540 "$@"
