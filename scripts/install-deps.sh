#!/usr/bin/env bash
# Installs every Debian 12 package the program, its tests, fuzzers and
# benchmarks need. Safe to run again: packages already present are skipped,
# and apt is only called when something is missing.
set -euo pipefail

packages=(
  # build
  ninja-build ccache cmake g++ clang clang-format lld pkg-config
  # Qt 6.4
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-shadertools-dev qt6-serialport-dev
  qt6-connectivity-dev qt6-websockets-dev qt6-webview-dev
  qt6-webengine-dev qt6-multimedia-dev qt6-charts-dev qt6-svg-dev qt6-5compat-dev
  qml6-module-qttest qml-qt6
  # other libraries
  qtkeychain-qt6-dev libquazip1-qt6-dev libpaho-mqtt-dev libboost-dev zlib1g-dev
  libglib2.0-dev libssl-dev libfontconfig-dev
  # product label codes read from camera frames
  libzxing-dev
  # fonts bundled into the resources
  fonts-roboto-unhinted fonts-material-design-icons-iconfont
  # Japanese, Korean and Chinese glyphs, found through fontconfig's fallback
  fonts-noto-cjk
  # tests, fuzzing and benchmarks
  mosquitto mosquitto-clients socat xvfb xauth imagemagick ffmpeg gnome-keyring dbus
  libclang-rt-14-dev libbenchmark-dev sqlite3 iproute2 procps python3-cbor2 python3-cryptography
  # a clock set for one test process (the history's days around a change of summer time)
  faketime
  # the converter's workbooks opened by a common reader; files written under a
  # decimal-comma locale (de_DE.UTF-8, generated below)
  python3-openpyxl locales
  # the installed program's desktop files and window, and its package
  desktop-file-utils appstream x11-utils dpkg-dev lintian
  # a window manager, so the window-fit run sees the frame a desktop gives
  openbox
)
# What the program loads at run time, one list with the Debian package's.
while read -r p; do
  case "$p" in ''|'#'*) ;; *) packages+=("$p") ;; esac
done <"$(dirname "$0")/run-time-packages.txt"

# One dpkg query for the whole list: a package is missing when it is not
# reported at all or not reported as installed.
declare -A installed=()
while read -r status name; do
  if [ "$status" = installed ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} Debian packages..."
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests that write files under a decimal-comma locale need it generated
# (`locale -a` spells it de_DE.utf8). Listed in /etc/locale.gen, so that a
# later locale-gen keeps it; made with localedef, which adds it alone and
# leaves the locales made before as they are.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale..."
  if [ -f /etc/locale.gen ] && ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
