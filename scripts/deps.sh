#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when some are missing: directly
# as root, through sudo (which asks for the password) as another user; without sudo it prints
# the one line to run and stops. Nothing else runs as root.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-webengine-dev qt6-webchannel-dev
  qt6-translations-l10n  # the standard dialogs' own texts in the program's language
  libxcb1-dev  # the window manager's task-bar hints
  libxcb-xtest0-dev  # the journeys' clicks on a real desktop, as the X server's own input
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libsdl2-dev libcurl4-openssl-dev
  libpulse-dev  # the output to the desktop's sound server
  pulseaudio pulseaudio-utils  # a private sound server with a null sink for the tests and bench_sound
  libsqlite3-dev libtinyxml-dev libtag1-dev libsodium-dev libcpp-httplib-dev libgtest-dev
  fonts-wqy-microhei ffmpeg
  libssl-dev openssl  # the tests' own TLS server and certificates
  e2fsprogs  # mkfs.ext2: the tests' drives on loop devices
  xvfb openbox  # the journeys that meet a real desktop: a display and a window manager
  libgif-dev  # the skin generator writes the busy animations
  clang libclang-rt-14-dev  # the libFuzzer target of the lyrics reader
  ccache)  # keeps rebuilds of a fresh clone short
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages, and there is no sudo here. As root, run:" >&2
  echo "  $line" >&2
  exit 1
fi

echo "Installing the missing packages: ${missing[*]}"
[ ${#as_root[@]} -gt 0 ] && echo "(sudo asks for your password)"
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
   ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
       apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "The packages could not be installed. As root, run:" >&2
  echo "  $line" >&2
  exit 1
fi
