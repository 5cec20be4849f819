#!/bin/sh
# Screenshots of the participant's body: the hands, the floating skip control, the avatar seen
# looking down. Each is reached from the menu by a script in tools/shots-body/; kept small.
#   tools/shots-body.sh [build-dir]     writes docs/screenshots/<name>.png
exec "$(dirname "$0")/shots-run.sh" tools/shots-body "" 0.5 640x360 "$@"
