#!/bin/sh
# Installs every Debian 12 package the build, the program and the tests need.
set -e
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config git \
    qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev \
    openjdk-17-jdk-headless \
    libsmali-java aapt android-framework-res zipalign apksigner adb dexdump \
    fonts-noto-core fonts-noto-mono fonts-open-sans \
    chromium nodejs npm xvfb xauth zip unzip
