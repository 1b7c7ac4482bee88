#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need (as root), or says how.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-webengine-dev qt6-webchannel-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libsdl2-dev libcurl4-openssl-dev
  libsqlite3-dev libtinyxml-dev libtag1-dev libsodium-dev libcpp-httplib-dev libgtest-dev
  fonts-wqy-microhei ffmpeg
  libgif-dev  # the skin generator writes the busy animations
  clang libclang-rt-14-dev)  # the libFuzzer target of the lyrics reader
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
