#!/usr/bin/env bash
# Installs the Debian packages the build, tests and benchmarks need, only when missing.
# Idempotent: on a machine that has everything it only runs one dpkg-query.
set -euo pipefail
want=(cmake g++ ninja-build ccache pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
      libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic xvfb xauth
      poppler-utils xdotool xclip libqt6svg6 librsvg2-bin desktop-file-utils appstream dpkg-dev
      file)
if [ "${1:-}" = "--bench" ]; then
  want+=(ripgrep lua5.4 vim hyperfine time)
fi
# The real input-method test (tests/ui_x11/ime_x11_test.sh): fcitx5 with mozc, about 240 MB.
if [ "${1:-}" = "--ime" ]; then
  want+=(dbus procps fcitx5 fcitx5-mozc fcitx5-frontend-qt6)
fi
if [ "${1:-}" = "--fuzz" ]; then
  want+=(clang libclang-rt-14-dev)
fi
missing=()
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${want[@]}" 2>/dev/null | awk '$4=="installed"{print $1}' || true)
for p in "${want[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq || true
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
