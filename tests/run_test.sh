#!/usr/bin/env bash
# Runs one test executable with a private HOME and XDG folders, so no test touches the user's
# real settings. With --x11 the test runs under its own Xvfb server.
set -euo pipefail
x11=0
if [ "${1:-}" = "--x11" ]; then x11=1; shift; fi
home=$(mktemp -d "${TMPDIR:-/tmp}/poro-test.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime" "$home/tmp"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
       XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if [ $x11 -eq 1 ]; then
  exec xvfb-run -a "$@"
fi
exec "$@"
