#!/usr/bin/env bash
# Builds the page (tools/web-build.sh) and serves it to phones on the local network, collecting
# the responses on the same port:  tools/phone-session.sh [evacvr-collect serve options]
# Listens on every address at port 8765 over HTTPS (the certificate is made once in the data
# folder) unless --listen is given; the addresses and a QR code of the first are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
tools/web-build.sh
evacvr_compile build evacvr-collect >&2
listen=(--listen 0.0.0.0:8765)
for arg in "$@"; do
  case "$arg" in --listen | --listen=*) listen=() ;; esac
done
exec build/collector/evacvr-collect serve "${listen[@]}" --web build-web "$@"
