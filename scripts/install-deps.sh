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
  qt6-connectivity-dev qt6-websockets-dev qt6-webview-dev qt6-webview-plugins
  qt6-webengine-dev qt6-multimedia-dev qt6-charts-dev qt6-svg-dev qt6-5compat-dev
  libqt6sql6-sqlite
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-dialogs qml6-module-qtquick-layouts
  qml6-module-qtquick-shapes qml6-module-qtquick-localstorage
  qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform
  qml6-module-qt-labs-settings qml6-module-qtcharts qml6-module-qtwebview
  qml6-module-qtwebengine qml6-module-qtwebchannel qml6-module-qtmultimedia
  qml6-module-qt5compat-graphicaleffects qml6-module-qtwebsockets
  qml6-module-qttest qml6-module-qtcore qml-qt6
  # other libraries
  qtkeychain-qt6-dev libquazip1-qt6-dev libpaho-mqtt-dev libboost-dev zlib1g-dev
  libglib2.0-dev libssl-dev
  # product label codes read from camera frames
  libzxing-dev
  # fonts bundled into the resources
  fonts-roboto-unhinted fonts-material-design-icons-iconfont
  # Japanese, Korean and Chinese glyphs, found through fontconfig's fallback
  fonts-noto-cjk
  # tests, fuzzing and benchmarks
  mosquitto mosquitto-clients socat xvfb xauth imagemagick ffmpeg gnome-keyring dbus
  libclang-rt-14-dev libbenchmark-dev sqlite3 iproute2 python3-cbor2 python3-cryptography
)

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

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "Installing ${#missing[@]} Debian packages..."
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
