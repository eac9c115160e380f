#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the fresh screenshots over the user guide's pictures of the same names, after the
# program's look changed on purpose. Run the screenshots first:
#   ctest --test-dir build -R '^screenshots$'   (or scripts/screenshots.sh build/screenshots)
# A new picture for the guide: copy it into data/Resources/Help/images once by hand.
# Usage: scripts/update-guide-pictures.sh [SCREENSHOTS]   (defaults to build/screenshots)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
fresh=${1:-$root/build/screenshots}
guide=$root/data/Resources/Help/images
if [ ! -f "$fresh/.paths" ]; then
    echo "$fresh holds no screenshots in the guide's form (installed paths); run the screenshots first" >&2
    exit 1
fi
status=0
for picture in "$guide"/*.png; do
    name=$(basename "$picture")
    if [ -f "$fresh/$name" ]; then
        cp "$fresh/$name" "$picture"
        echo "updated $name"
    else
        echo "no fresh $name: scripts/screenshots.sh must make it" >&2
        status=1
    fi
done
exit $status
