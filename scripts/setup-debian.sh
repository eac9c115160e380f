#!/bin/sh
# Installs every Debian 12 package the build, the program and the tests need, and the npm
# packages of the player tests.
set -e
cd "$(dirname "$0")/.."
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config git python3 \
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev libzip-dev libssl-dev zlib1g-dev libharfbuzz-dev libpoppler-qt6-dev \
    openjdk-17-jdk-headless \
    libsmali-java aapt android-framework-res zipalign apksigner adb dexdump \
    fonts-noto-core fonts-noto-mono fonts-noto-cjk fonts-noto-color-emoji fonts-open-sans \
    dpkg-dev lintian desktop-file-utils appstream libxml2-utils shared-mime-info libglib2.0-bin \
    chromium nodejs xvfb xauth x11-utils xdotool imagemagick zip unzip time
# Debian's npm conflicts with a Node.js that brings its own; install it only when missing.
if ! command -v npm >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends npm
fi
npm ci --prefix tests/player --no-audit --no-fund
