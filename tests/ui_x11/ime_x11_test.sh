#!/usr/bin/env bash
# A real input method typing into the editor widget: fcitx5 with mozc in hiragana mode under
# its own Xvfb types "nihongo", space, Return into tests/ui_helpers/ime_editor_helper; the
# composition must be drawn inline (the document unchanged) before the result, and the document
# must then hold 日本語 as the CP932 bytes 93 FA 96 7B 8C EA.
#
# Usage: ime_x11_test.sh HELPER [SETUP_SCRIPT]
# As root it installs what it needs through SETUP_SCRIPT --ime and runs the session as an
# ordinary user (mozc refuses to run as root). Exit status 0 = pass, 1 = fail, 77 = skipped
# because the input method cannot be set up here (the reason is printed).
set -uo pipefail

SKIP=77
IME_USER=${PORO_IME_USER:-poroime}
log() { printf '[ime_x11 %(%H:%M:%S)T] %s\n' -1 "$*" >&2; }
skip() {
  echo "SKIP: $*"
  exit $SKIP
}

# ---- as root: install, create the user, run the session as that user ----
prepare() {
  local helper=$1 setup=${2:-}
  [ -x "$helper" ] || { echo "FAIL: no helper at $helper"; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then
    if [ -n "$setup" ]; then
      "$setup" --ime >&2 || skip "could not install the input method packages ($setup --ime failed)"
    fi
    if ! id "$IME_USER" >/dev/null 2>&1; then
      useradd --create-home --shell /bin/bash "$IME_USER" >&2 ||
        skip "could not create the user $IME_USER (mozc refuses to run as root)"
    fi
  fi
  local c
  for c in Xvfb xdotool dbus-daemon dbus-send fcitx5 fcitx5-remote runuser; do
    command -v "$c" >/dev/null || skip "$c is not installed"
  done
  ls /usr/lib/*/fcitx5/*mozc*.so >/dev/null 2>&1 || skip "fcitx5-mozc is not installed"
  if [ "$(id -u)" -ne 0 ]; then
    exec bash "$0" --session "$helper" "$(mktemp -d)"
  fi
  # The user may not reach the build tree: run copies from a folder of its own.
  local rundir rc=0
  rundir=$(mktemp -d /tmp/poro_ime.XXXXXX)
  cp "$0" "$helper" "$rundir/"
  chmod 755 "$rundir" "$rundir"/*
  chown "$IME_USER" "$rundir"
  runuser -u "$IME_USER" -- env -i PATH="$PATH" ASAN_OPTIONS=detect_leaks=0 \
    bash "$rundir/$(basename "$0")" --session "$rundir/$(basename "$helper")" "$rundir" || rc=$?
  rm -rf "$rundir"
  exit "$rc"
}

# ---- the session, as an ordinary user ----
XVFB_PID="" DBUS_PID="" FCITX_PID="" APP_PID="" WORK=""

alive() {
  local st
  st=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $st != Z* ]]
}
stop() {  # SIGTERM, up to 3 s, then SIGKILL
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null
  local i p left
  for i in $(seq 30); do
    left=0
    for p in "$@"; do alive "$p" && left=1; done
    [ $left -eq 0 ] && return 0
    sleep 0.1
  done
  kill -9 "$@" 2>/dev/null
}
cleanup() {
  local rc=$?
  set +e
  [ -n "$APP_PID" ] && stop "$APP_PID"
  if [ -n "$FCITX_PID" ]; then
    # mozc_server outlives fcitx5 and is restarted by it if stopped first.
    local kids
    kids=$(ps -o pid= --ppid "$FCITX_PID" 2>/dev/null)
    stop "$FCITX_PID"
    # shellcheck disable=SC2086
    stop $kids
  fi
  [ -n "$DBUS_PID" ] && stop "$DBUS_PID"
  [ -n "$XVFB_PID" ] && stop "$XVFB_PID"
  wait 2>/dev/null
  if [ -n "$WORK" ]; then
    if [ "$rc" -eq 1 ]; then
      echo "---- fcitx5.log (tail)"
      tail -n 30 "$WORK/fcitx5.log" 2>/dev/null
      echo "---- helper stderr (tail)"
      tail -n 30 "$WORK/app.err" 2>/dev/null
    fi
    rm -rf "$WORK"
  fi
  exit "$rc"
}

# wait_new FILE LINE REGEX SECONDS: until a line of FILE after LINE matches REGEX.
wait_new() {
  local f=$1 from=$2 re=$3 end=$((SECONDS + $4))
  while [ $SECONDS -lt $end ]; do
    tail -n +"$((from + 1))" "$f" 2>/dev/null | grep -qP "$re" && return 0
    sleep 0.1
  done
  log "timeout ($4 s) waiting for /$re/ in $(basename "$f")"
  return 1
}

session() {
  local helper=$1 outdir=$2
  [ "$(id -u)" -ne 0 ] || skip "the session must not run as root (mozc refuses)"
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  WORK=$(mktemp -d /tmp/poro_ime_session.XXXXXX)
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
    XDG_DATA_HOME="$WORK/home/.local/share" XDG_CACHE_HOME="$WORK/home/.cache" \
    XDG_RUNTIME_DIR="$WORK/run" LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY SESSION_MANAGER
  mkdir -p "$XDG_CONFIG_HOME/fcitx5" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # One group: the US keyboard and mozc; every new input context starts with mozc on.
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
  cat >"$XDG_CONFIG_HOME/fcitx5/config" <<'EOF'
[Behavior]
ActiveByDefault=True
ShareInputState=All
EOF

  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local end=$((SECONDS + 15))
  until grep -q '^[0-9]' "$WORK/display" 2>/dev/null; do
    [ $SECONDS -lt $end ] || skip "Xvfb did not start"
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$WORK/display")"

  # A private session bus without service folders, so nothing starts a second fcitx5.
  cat >"$WORK/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$WORK/bus.conf" --nofork --nopidfile >"$WORK/dbus.log" 2>&1 &
  DBUS_PID=$!
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  end=$((SECONDS + 10))
  until [ -S "$XDG_RUNTIME_DIR/bus" ]; do
    [ $SECONDS -lt $end ] || skip "dbus-daemon did not start"
    sleep 0.1
  done

  export XMODIFIERS=@im=fcitx QT_IM_MODULE=fcitx GTK_IM_MODULE=fcitx
  fcitx5 -D --verbose 'default=4,key_trace=5' >"$WORK/fcitx5.log" 2>&1 &
  FCITX_PID=$!
  end=$((SECONDS + 30))
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null |
    grep -q 'boolean true' && [ "$(fcitx5-remote -n 2>/dev/null)" = mozc ]; do
    alive "$FCITX_PID" || skip "fcitx5 exited early: $(tail -n 3 "$WORK/fcitx5.log" | tr '\n' ' ')"
    [ $SECONDS -lt $end ] || skip "fcitx5 did not come up with mozc"
    sleep 0.2
  done
  log "Xvfb $DISPLAY, fcitx5 up with $(fcitx5-remote -n)"

  # From here on the input method works: whatever goes wrong is the editor's fault.
  local out="$outdir/document.bin"
  rm -f "$out"
  "$helper" "$out" >"$WORK/app.out" 2>"$WORK/app.err" &
  APP_PID=$!
  wait_new "$WORK/app.out" 0 '^FOCUS in' 30 || { echo "FAIL: the editor window never got the focus"; exit 1; }
  local wid
  wid=$(xdotool search --sync --name '^poroimeprobe$' | head -n1)
  xdotool windowfocus --sync "$wid"
  # The Qt plugin makes its input context over D-Bus after the focus; keys typed before that
  # bypass the input method.
  local info
  end=$((SECONDS + 30))
  while :; do
    info=$(dbus-send --session --print-reply --dest=org.fcitx.Fcitx5 /controller \
      org.fcitx.Fcitx.Controller1.DebugInfo 2>/dev/null || true)
    grep -q "program:$(basename "$helper") frontend:dbus" <<<"$info" && break
    if [ $SECONDS -ge $end ]; then
      echo "FAIL: fcitx5 has no input context for the editor (does it accept input methods?)"
      exit 1
    fi
    sleep 0.1
  done
  sleep 0.3

  # Warm-up: one "n" must come back as a composition, then Escape cancels it.
  local attempt base ok=""
  for attempt in 1 2 3 4 5; do
    base=$(wc -l <"$WORK/app.out")
    xdotool key n
    if wait_new "$WORK/app.out" "$base" '^(PREEDIT ｎ|KEY n)' 5 &&
      tail -n +"$((base + 1))" "$WORK/app.out" | grep -q '^PREEDIT ｎ '; then
      base=$(wc -l <"$WORK/app.out")
      xdotool key Escape
      sleep 0.5
      ok=1
      break
    fi
    log "warm-up $attempt: the key bypassed the input method, retrying"
    sleep 0.5
  done
  [ -n "$ok" ] || { echo "FAIL: keys never reached the input method as a composition"; exit 1; }
  if [ -s "$out" ]; then
    echo "FAIL: the warm-up left bytes in the document: $(od -An -tx1 "$out")"
    exit 1
  fi

  local start
  start=$(wc -l <"$WORK/app.out")
  xdotool type --delay 60 nihongo
  wait_new "$WORK/app.out" "$start" '^PREEDIT にほんご ' 20
  xdotool key space
  wait_new "$WORK/app.out" "$start" '^PREEDIT \S*\p{Han}' 20 || true
  xdotool key Return
  wait_new "$WORK/app.out" "$start" '^COMMIT ' 20 || true
  sleep 0.3

  local test_out
  test_out=$(tail -n +"$((start + 1))" "$WORK/app.out")
  echo "---- helper output (nihongo, space, Return)"
  printf '%s\n' "$test_out"
  echo "----"
  local fails=0
  # The composition in hiragana, drawn inline at the caret, the document still empty.
  local pre
  pre=$(grep -m1 '^PREEDIT にほんご ' <<<"$test_out" || true)
  if [ -z "$pre" ]; then
    echo "FAIL: no composition にほんご"
    fails=1
  elif ! grep -qP ' doc= shown=82 C9 82 D9 82 F1 82 B2 changed=[1-9]' <<<"$pre"; then
    echo "FAIL: the composition was not shown inline without changing the document: $pre"
    fails=1
  fi
  local first_pre first_commit
  first_pre=$(grep -nm1 '^PREEDIT ' <<<"$test_out" | cut -d: -f1 || true)
  first_commit=$(grep -nm1 '^COMMIT ' <<<"$test_out" | cut -d: -f1 || true)
  if [ -z "$first_commit" ] || [ -z "$first_pre" ] || [ "$first_pre" -ge "$first_commit" ]; then
    echo "FAIL: no commit after the composition"
    fails=1
  fi
  local bytes
  bytes=$(od -An -v -tx1 "$out" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
  if [ "$bytes" != "93 fa 96 7b 8c ea" ]; then
    echo "FAIL: the document holds [$bytes], not 日本語 (93 fa 96 7b 8c ea)"
    fails=1
  fi
  if [ $fails -eq 0 ]; then
    echo "PASS: composition shown inline, then 日本語 typed as 93 FA 96 7B 8C EA"
    return 0
  fi
  exit 1
}

if [ "${1:-}" = "--session" ]; then
  session "$2" "$3"
else
  prepare "$@"
fi
