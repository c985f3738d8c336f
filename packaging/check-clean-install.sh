#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 (a minbase debootstrap, copied afresh for every
# run) with apt, then starts the editor through its desktop entry under Xvfb as a desktop user,
# takes a screenshot, closes it from its menu and checks where its settings went. Not part of
# make test: it needs root, the network and a few minutes.
#
# usage: sudo packaging/check-clean-install.sh [DEB] [BASE]
#   DEB   the package (default: the newest build/release/poroeditor_*.deb)
#   BASE  the clean system, made by debootstrap when missing and never changed afterwards
#         (default: build/deb12-root); each run works in a copy, BASE.run
#   MIRROR=URL  the Debian mirror for debootstrap (default: the one apt on this machine uses)
# The screenshot and the logs go to build/clean-install/. Every mount is made in a private mount
# namespace, so none outlives the run.
set -euo pipefail

inside=/tmp/check-clean-install.sh
out_inside=/tmp/clean-install-out

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "==== $*"; }

# ---- inside the chroot, as root: install the package and the tools to look at it ----
if [ "${1:-}" = --inside ]; then
  deb=$2
  export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 LANG=C.UTF-8
  export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  mkdir -p "$out_inside"

  step "apt-get update"
  apt-get update
  step "apt install $deb"
  apt install -y "$deb"
  status=$(dpkg-query -W -f='${Status}' poroeditor)
  [ "$status" = "install ok installed" ] || fail "poroeditor is '$status'"
  apt-get check || fail "apt-get check"
  dpkg-query -W -f='${Package} ${Version}\n' poroeditor

  step "libraries of the program and of the Qt plugins it loads"
  for f in /usr/bin/PoroEditor /usr/bin/poro-grep /usr/bin/poro-zad \
    $(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' \
      -o -path '*/qt6/plugins/imageformats/libqsvg.so' \
      -o -path '*/qt6/plugins/iconengines/libqsvgicon.so'); do
    missing=$(ldd "$f" | grep 'not found' || true)
    [ -z "$missing" ] || fail "$f: $missing"
    echo "ok $f"
  done
  [ -n "$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so')" ] || fail "no xcb platform plugin"
  [ -n "$(find /usr/lib -path '*/qt6/plugins/imageformats/libqsvg.so')" ] || fail "no SVG image plugin"

  step "PoroEditor --version"
  /usr/bin/PoroEditor --version | tee "$out_inside/version.txt"
  grep -qx 'PoroEditor (ぽろエディタ) [0-9][0-9.]*' "$out_inside/version.txt" || fail "--version text"

  step "the installed files"
  dpkg -L poroeditor | grep -E 'bin/|applications/|hicolor/(scalable|48x48)|metainfo/|man1/|help/'

  # Everything the package brought is in place now; the tools come after, so anything they
  # pull in cannot have hidden a missing dependency in the checks above.
  dpkg-query -W -f='${Package}\n' | sort >"$out_inside/packages-with-poroeditor.txt"
  step "tools to look at the program: Xvfb, xdotool, xwd, netpbm, desktop-file-utils, gio"
  apt-get install -y --no-install-recommends xvfb xauth xdotool x11-apps netpbm \
    desktop-file-utils libglib2.0-bin
  dpkg-query -W -f='${Package}\n' | sort >"$out_inside/packages-with-tools.txt"

  step "desktop entry"
  entry=/usr/share/applications/poroeditor.desktop
  [ -f "$entry" ] || fail "$entry missing"
  cat "$entry"
  problems=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $problems"
  [ -z "$problems" ] || fail "desktop-file-validate says: $problems"
  for s in scalable/apps/poroeditor.svg 48x48/apps/poroeditor.png; do
    [ -f "/usr/share/icons/hicolor/$s" ] || fail "icon $s missing"
  done
  # The desktop's application list (GIO's, as GNOME's menu reads it) knows the entry.
  gio mime text/plain | tee "$out_inside/gio-mime.txt"
  grep -q 'poroeditor.desktop' "$out_inside/gio-mime.txt" || fail "GIO does not list poroeditor.desktop"

  step "a desktop user starts it from the menu"
  id tester >/dev/null 2>&1 || useradd -m -s /bin/bash tester
  cp "$0" /home/tester/check-clean-install.sh
  rm -rf "$out_inside/session"
  install -d -o tester "$out_inside/session"
  touch /tmp/before-start
  runuser -u tester -- env -i HOME=/home/tester USER=tester LANG=C.UTF-8 PATH="$PATH" \
    XDG_CONFIG_HOME=/home/tester/xdg-config \
    xvfb-run -a -s '-screen 0 1024x768x24' \
    bash /home/tester/check-clean-install.sh --session "$out_inside/session"
  cp "$out_inside"/session/* "$out_inside"/

  step "settings: in \$XDG_CONFIG_HOME/PoroEditor/, nothing written beside /usr/bin/PoroEditor"
  ls -l /home/tester/xdg-config/PoroEditor/ || fail "no settings in XDG_CONFIG_HOME"
  [ -n "$(ls -A /home/tester/xdg-config/PoroEditor/)" ] || fail "no settings in XDG_CONFIG_HOME"
  written=$(find /usr/bin -newer /tmp/before-start)
  [ -z "$written" ] || fail "written in /usr/bin: $written"
  echo "clean install: every check passed"
  exit 0
fi

# ---- inside the chroot, as the desktop user under Xvfb ----
if [ "${1:-}" = --session ]; then
  out=$2
  entry=/usr/share/applications/poroeditor.desktop
  # GIO launches the entry as a menu does: TryExec checked, Exec run with %F dropped.
  start=$(date +%s%N)
  gio launch "$entry" || fail "gio launch"
  # The main window's caption begins with the program's Japanese name.
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^ぽろエディタ' | head -1) || true
  [ -n "$window" ] || fail "no main window within 30 s"
  echo "window $window after $((($(date +%s%N) - start) / 1000000)) ms (launch to visible, Xvfb)"
  pid=$(xdotool getwindowpid "$window")
  echo "window name: $(xdotool getwindowname "$window")"
  echo "process $pid: $(tr '\0' ' ' </proc/"$pid"/cmdline)"
  [ "$(readlink /proc/"$pid"/exe)" = /usr/bin/PoroEditor ] || fail "the window is not /usr/bin/PoroEditor's"
  [ "$(tr '\0' ' ' </proc/"$pid"/cmdline)" = "/usr/bin/PoroEditor " ] || fail "started with arguments"
  sleep 2 # the first paint done
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/menu-start.png"
  # The settings window's OK writes the settings file: Tools > Settings, then Return.
  xdotool windowfocus --sync "$window"
  xdotool key --delay 200 alt+t t
  settings=$(timeout 15 xdotool search --sync --onlyvisible --name '設定$' | head -1) || true
  [ -n "$settings" ] || fail "Tools > Settings did not open the settings window"
  sleep 2
  # Windows other than the main one are taken on their own: in the root picture they stay black.
  xwd -id "$settings" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/settings.png"
  xdotool key Return
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '設定$' >/dev/null || break
    sleep 0.1
  done
  # Closed the way a user does, from the File menu, so it writes its settings.
  xdotool windowfocus --sync "$window"
  xdotool key --delay 200 alt+f
  sleep 2
  xdotool key x
  # It asks whether to close ("ぽろエディタを閉じてもよろしいですか？"), Yes by default.
  question=$(timeout 15 xdotool search --sync --onlyvisible --name '^ぽろエディタ$' | head -1) || true
  [ -n "$question" ] || fail "File > Exit did not ask before closing"
  sleep 2
  xwd -id "$question" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/exit-question.png"
  xdotool key Return
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the program did not end from File > Exit"
  fi
  echo "ended from File > Exit"
  exit 0
fi

# ---- on the host, as root ----
[ "$(id -u)" = 0 ] || fail "run as root (debootstrap, chroot and mounts need it)"
repo=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -t "$repo"/build/release/poroeditor_*.deb 2>/dev/null | head -1)}
[ -f "$deb" ] || fail "no package: make package first, or name it"
base=$(realpath -m "${2:-$repo/build/deb12-root}")
run=$base.run
results=$repo/build/clean-install

if [ -z "${MIRROR:-}" ]; then
  MIRROR=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null | grep -oE 'https?://[^ ]+/debian/?' | grep -v security | head -1 || true)
  MIRROR=${MIRROR:-http://deb.debian.org/debian}
fi
if [ ! -f "$base/.clean-base" ]; then
  command -v debootstrap >/dev/null || fail "debootstrap missing: apt-get install debootstrap"
  step "debootstrap --variant=minbase bookworm $base $MIRROR"
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" "$MIRROR"
  touch "$base/.clean-base"
fi

grep -q " $run[/ ]" /proc/self/mountinfo && fail "something is mounted under $run"
step "a fresh copy of the clean system: $run"
rm -rf "$run"
cp -a "$base" "$run"
cp /etc/resolv.conf "$run/etc/resolv.conf"
# No services start inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$run/usr/sbin/policy-rc.d"
chmod 755 "$run/usr/sbin/policy-rc.d"
cp "$deb" "$run/tmp/"
cp "$0" "$run$inside"

set +e
unshare --mount --propagation private bash -c '
  set -e
  run=$1
  mount -t proc proc "$run/proc"
  mount -t sysfs sysfs "$run/sys"
  mount --bind /dev "$run/dev"
  mount --bind /dev/pts "$run/dev/pts"
  mount -t tmpfs tmpfs "$run/dev/shm"
  set +e
  chroot "$run" /bin/bash '"$inside"' --inside "/tmp/$2"
  rc=$?
  umount "$run/dev/shm" "$run/dev/pts" "$run/dev" "$run/sys" "$run/proc"
  exit $rc
' unshare "$run" "$(basename "$deb")"
rc=$?
set -e
grep -q " $run[/ ]" /proc/self/mountinfo && echo "WARNING: mounts left under $run" >&2
for p in /proc/[0-9]*; do
  case "$(readlink "$p/root" 2>/dev/null)" in
    "$run" | "$run"/*) echo "WARNING: process ${p#/proc/} still runs in $run" >&2 ;;
  esac
done

rm -rf "$results"
mkdir -p "$results"
cp -r "$run$out_inside"/. "$results"/ 2>/dev/null || true
echo "results in $results"
[ $rc = 0 ] || fail "the clean install failed (exit $rc)"
echo "PASS: $(basename "$deb") installs on a clean Debian 12 and starts from its desktop entry"
