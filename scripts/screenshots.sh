#!/bin/sh
# Starts the editor on a virtual display, drives it with the keyboard as a person would and
# takes PNG screenshots into OUTDIR:
#   start.png          the window as it opens (no showcase)
#   new-showcase.png   the name question of New showcase
#   pages.png          a new showcase with three empty pages
#   layout-picker.png  the layout picker opened by the arrow beside Add page
#   resolution-list.png, background-panel.png   the page settings' floating panels
#   relaid.png         the selected page re-laid with a template
#   sdk.png            the Android SDK location (Build > Set android sdk path) on a fake SDK
#   tool-menu.png      the Tool menu with the SDK's manager programs found there
#   demo.png           the demo project opened through Open (Ctrl+O), its page fitted
#   canvas-page-N.png  each of the demo's five pages on the canvas at 100 % (a 1920 x 1200
#                      window, so a 1280 x 720 page shows whole), to compare with the
#                      player's picture of the same page
#   settings.png       the settings dialog (File > Config)
#   publish-keystore.png, publish-newkey.png, publish-app.png, publish-result.png,
#   publish-key.png    the publish wizard (Build with no device) on each of its pages: a new
#                      key store is made and the demo built; then the store, copied under
#                      another name, leads to the key list
#   panel-image.png, panel-text.png, panel-link.png, panel-button.png
#                      the demo's last page with one item of that kind clicked, its
#                      property page filled on the right
#   kind-*.png         one item of each kind selected on a fitted demo page, with its
#                      properties (line, rect, ellipse, link, text, image, image-list,
#                      toolbar, button)
#   snap-guide.png     a button dragged until its edge snaps to a text's, the guide drawn
#   edit-menu.png      the Edit menu after that move, naming what Undo takes back
#   arrange-menu.png   the Arrange menu
#   window-1024x700.png, window-1920x1080.png   the window at those sizes
#   preview.png        the demo's home page played in the preview window (F5)
# The program runs with a scratch HOME, so the user's own settings and projects are never
# read or written. It is ended at the end, also when a step fails.
# Usage: scripts/screenshots.sh OUTDIR [PROGRAM]   (PROGRAM defaults to build/app/quillmere)
# Exit status 77 means a needed tool is missing (the test then counts as skipped).
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 OUTDIR [PROGRAM]" >&2
    exit 2
fi
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-$root/build/app/quillmere}

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/setup-debian.sh installs it)"
        exit 77
    fi
done
if [ ! -x "$program" ]; then
    echo "no program at $program: build it first" >&2
    exit 1
fi
mkdir -p "$out"
rm -f "$out"/differs-*.png
out=$(cd "$out" && pwd)
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

# The pictures show paths (picture files, the key store), so the program runs where a
# person's would: installed in /opt/quillmere, with its home at /home/ana. A mount namespace
# of the script's own puts the build's application folder and a scratch home there; nothing
# outside it changes. Where no namespace can be made, the pictures show this machine's paths
# and the script says so (the guide-picture check then skips).
if [ "${QM_SHOTS_INSIDE:-}" != 1 ]; then
    namespace="unshare --mount"
    [ "$(id -u)" -eq 0 ] || namespace="unshare --user --map-root-user --mount"
    if command -v unshare >/dev/null 2>&1 && $namespace true 2>/dev/null; then
        QM_SHOTS_INSIDE=1 exec $namespace sh "$0" "$out" "$program"
    fi
    echo "note: no mount namespace here; the pictures show this machine's paths"
fi

# Under /tmp, not a deep TMPDIR: the preview's Chromium puts sockets under the program's
# TMPDIR, and socket paths have a length limit.
scratch=$(mktemp -d /tmp/quillmere-shots.XXXXXX)
# Mount points outside the scratch folder, so that removing it never reaches through a mount.
stage=
xvfb_pid=
app_pid=
# The program starts the device bridge's server: on a port of our own, stopped at the end
# (a killed program cannot stop it).
ANDROID_ADB_SERVER_PORT=$((20000 + $$ % 20000))
export ANDROID_ADB_SERVER_PORT
finish() {
    status=$?
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    "$(dirname "$program")/Tools/adb" kill-server >/dev/null 2>&1 || true
    if [ -n "$stage" ]; then
        # rmdir removes only empty folders: a mount that stayed keeps its files.
        umount /opt/quillmere /home/ana "$stage/app" "$stage/out" 2>/dev/null || true
        rmdir "$stage/app" "$stage/out" "$stage" 2>/dev/null || true
    fi
    rm -rf "$scratch"
    exit $status
}
trap finish EXIT
. "$root/scripts/virtual_display.sh"
trap 'exit 1' INT TERM

home="$scratch/home"
mkdir -p "$home/Documents" "$scratch/tmp" "$scratch/run"
chmod 700 "$scratch/run"
if [ "${QM_SHOTS_INSIDE:-}" = 1 ]; then
    # The application and output folders first get a second place under /tmp, as /opt and
    # /home (where they may live) are covered next.
    stage=$(mktemp -d /tmp/quillmere-stage.XXXXXX)
    mkdir "$stage/app" "$stage/out"
    mount --bind "$(dirname "$program")" "$stage/app"
    mount --bind "$out" "$stage/out"
    mount -t tmpfs tmpfs /opt
    mount -t tmpfs tmpfs /home
    mkdir /opt/quillmere /home/ana
    mount --bind "$stage/app" /opt/quillmere
    mount --bind "$home" /home/ana
    program=/opt/quillmere/$(basename "$program")
    out=$stage/out
    home=/home/ana
    echo "guide form: /opt/quillmere, /home/ana" >"$out/.paths"
else
    rm -f "$out/.paths"
fi
start_virtual_display 1920x1200x24

# The preview's Chromium: no GPU on a virtual display, and no sandbox when run as root.
webengine_flags="--disable-gpu"
[ "$(id -u)" -ne 0 ] || webengine_flags="$webengine_flags --no-sandbox"

# A person's session: its own home, documents, runtime and temporary folders.
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY QTWEBENGINE_CHROMIUM_FLAGS="$webengine_flags" \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp" \
    QT_QPA_PLATFORM=xcb "$program" >"$scratch/program.log" 2>&1 &
app_pid=$!

# Waits for a window whose title matches, and prints its id.
window() {
    found=$(find_window "$1")
    if [ -z "$found" ]; then
        echo "window \"$1\" did not appear; program output:" >&2
        cat "$scratch/program.log" >&2
        exit 1
    fi
    echo "$found"
}
# Lets the window finish painting, then saves it. (Without a window, import would wait for a
# click.)
shot() {
    if [ -z "$1" ]; then
        echo "no window for $2" >&2
        exit 1
    fi
    sleep 1
    import -window "$1" "$out/$2"
    echo "$out/$2"
}
keys() {
    focus "$1"
    shift
    xdotool key --delay 60 "$@"
}
type_text() {
    focus "$1"
    xdotool type --delay 20 "$2"
}
# Presses keys in a window until a window with the given title shows, and prints its id. A
# key that comes while a menu or dialog is still opening can be lost; between attempts the
# keys in $3 (none when empty) close what a lost key left open.
shows_after() {
    pattern=$1
    id=$2
    cleanup=$3
    shift 3
    for attempt in 1 2 3; do
        keys "$id" "$@"
        found=$(find_window "$pattern" 10)
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        [ -z "$cleanup" ] || keys "$id" $cleanup
    done
    echo "window \"$pattern\" did not appear; program output:" >&2
    cat "$scratch/program.log" >&2
    exit 1
}
# The same for keys that open a window from a menu: Escape closes a menu left open.
open_with() {
    target=$1
    from=$2
    shift 2
    shows_after "$target" "$from" "Escape Escape" "$@"
}
# Presses keys in a dialog until no visible window has its title any more: a key that comes
# while the dialog is still settling can be lost.
close_dialog() {
    pattern=$1
    id=$2
    shift 2
    for attempt in 1 2 3; do
        keys "$id" "$@"
        for wait in 1 2 3 4 5 6 7 8 9 10; do
            xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
            sleep 0.2
        done
    done
    echo "dialog \"$pattern\" did not close; program output:" >&2
    cat "$scratch/program.log" >&2
    exit 1
}

main=$(window '^Quillmere')
# No window manager runs here: the program's maximised window gets the screen by hand.
xdotool windowmove "$main" 0 0 windowsize "$main" 1280 800
shot "$main" start.png

dialog=$(open_with '^Input ' "$main" alt+f Return)
type_text "$dialog" "Summer Catalogue"
shot "$dialog" new-showcase.png
close_dialog '^Input ' "$dialog" Return
sleep 0.5
keys "$main" ctrl+n ctrl+n ctrl+n
shot "$main" pages.png

# The page settings bar and the picker are opened with the mouse, as they have no keys.
click() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
    sleep 0.5
}
click 246 47
shot "$main" layout-picker.png
click 246 47
click 396 86
shot "$main" resolution-list.png
click 396 86
click 474 86
shot "$main" background-panel.png
click 474 86
# Change layout, then the fifth template (second row, middle).
click 622 86
click 767 284
shot "$main" relaid.png

# A fake SDK of our own making: the aligner and both manager programs.
sdk="$home/Android/Sdk"
mkdir -p "$sdk/tools" "$sdk/cmdline-tools/latest/bin"
for file in tools/zipalign cmdline-tools/latest/bin/sdkmanager cmdline-tools/latest/bin/avdmanager; do
    printf '#!/bin/sh\n' >"$sdk/$file"
    chmod +x "$sdk/$file"
done
# Alt+B is also the Build button's key, so the menu is opened with the mouse; the SDK entry is
# its last one, which Up from the first reaches.
click 235 10
keys "$main" Up Return
dialog=$(window '^Android SDK root path$')
type_text "$dialog" "$sdk"
shot "$dialog" sdk.png
close_dialog '^Android SDK root path$' "$dialog" Return
sleep 0.5
keys "$main" alt+t
sleep 1
import -window root -crop 640x300+0+0 "$out/tool-menu.png"
echo "$out/tool-menu.png"
keys "$main" Escape

# Open asks about the unsaved pages first: No, then the demo through the open dialog.
question=$(open_with '^Quillmere$' "$main" ctrl+o)
dialog=$(shows_after '^Open' "$question" "" alt+n)
sleep 0.5
type_text "$dialog" "$(dirname "$program")/demo/demo.xml"
# The file name completer may take the first Return.
for attempt in 1 2 3; do
    keys "$dialog" Return
    sleep 1
    xdotool search --onlyvisible --name '^Open' >/dev/null 2>&1 || break
done
# A showcase opens with its page fitted to the canvas.
shot "$main" demo.png

# One item of each kind selected, with its properties: the page fitted (61.3 %, its corner at
# 196,199 in the window), the picture cut to the canvas, the tools and the properties.
# Each entry: file name, page (0 = Home), where the item is on the page at 100 %.
kind_shot() {
    xdotool mousemove --window "$main" 90 220 click 1
    keys "$main" Home
    n=0
    while [ $n -lt "$2" ]; do
        keys "$main" Down
        n=$((n + 1))
    done
    sleep 0.5
    xdotool mousemove --sync $((196 + $3 * 613 / 1000)) $((199 + $4 * 613 / 1000)) click 1
    sleep 1
    import -window "$main" -crop 1098x730+182+70 +repage "$out/$1"
    echo "$out/$1"
}
kind_shot kind-line.png 0 200 180
kind_shot kind-ellipse.png 0 1185 75
kind_shot kind-link.png 0 220 508
kind_shot kind-rect.png 4 300 600
kind_shot kind-text.png 1 950 275
kind_shot kind-image.png 1 340 250
kind_shot kind-image-list.png 1 340 533
kind_shot kind-toolbar.png 1 640 700
kind_shot kind-button.png 1 1155 680
# The pictures below place the mouse by where items stand at 100 %.
keys "$main" ctrl+1
sleep 0.5

# Each demo page on the canvas at 100 %: the first thumbnail, then the next ones by keyboard.
xdotool windowsize "$main" 1920 1200
sleep 0.5
xdotool mousemove --window "$main" 90 220 click 1
keys "$main" Home
for n in 1 2 3 4 5; do
    shot "$main" "canvas-page-$n.png"
    keys "$main" Down
done
xdotool windowsize "$main" 1280 800
sleep 0.5

dialog=$(open_with '^Config$' "$main" alt+f c)
shot "$dialog" settings.png
close_dialog '^Config$' "$dialog" Escape
sleep 0.5

# Items of the demo's "About" page, by where they stand on the canvas at 100 %.
click_at() {
    xdotool mousemove --sync "$1" "$2" click 1
}
click_at 500 400
shot "$main" panel-image.png
click_at 440 596
shot "$main" panel-text.png
click_at 880 537
shot "$main" panel-link.png
click_at 900 659
shot "$main" panel-button.png

# The button dragged left until its left edge meets the text's: the snap guide shows while
# the mouse is held; the move is undone after.
xdotool mousemove --sync 900 659 mousedown 1
for x in 850 700 500 400 373; do
    xdotool mousemove --sync "$x" 640
    sleep 0.1
done
shot "$main" snap-guide.png
xdotool mouseup 1
# The Edit menu names what Undo takes back.
click 55 10
sleep 1
import -window root -crop 420x300+0+0 "$out/edit-menu.png"
echo "$out/edit-menu.png"
keys "$main" Escape Escape
keys "$main" ctrl+z

# The window at the smallest size we support and on a full-HD screen: no caption is cut.
xdotool windowsize "$main" 1024 700
sleep 1
shot "$main" window-1024x700.png
xdotool windowsize "$main" 1920 1080
sleep 1
shot "$main" window-1920x1080.png
xdotool windowsize "$main" 1280 800
sleep 1

# The Arrange menu, opened with the mouse (Alt+A is the Add page button's key).
click 103 10
sleep 1
# A menu is a window of its own: taken from the screen, as the Tool menu.
import -window root -crop 640x420+0+0 "$out/arrange-menu.png"
echo "$out/arrange-menu.png"
keys "$main" Escape Escape

# Presses keys in the window until a file exists (a step of the wizard has run its tools),
# again after 20 seconds without it.
file_after() {
    file=$1
    id=$2
    shift 2
    for attempt in 1 2 3; do
        keys "$id" "$@"
        tries=0
        while [ ! -s "$file" ] && [ $tries -lt 200 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
        [ ! -s "$file" ] || return 0
    done
    echo "$file did not appear; program output:" >&2
    cat "$scratch/program.log" >&2
    exit 1
}
user_data="$home/Documents/tavro/Quillmere"
sleep 0.5
wizard=$(open_with ' as an Android application$' "$main" ctrl+b)
shot "$wizard" publish-keystore.png
keys "$wizard" alt+n
sleep 0.5
# The page opens in the empty password field; once the confirmation matches, the owner's
# name field (still empty) takes the focus.
type_text "$wizard" "Harbor-Key-58"
keys "$wizard" Tab
type_text "$wizard" "Harbor-Key-58"
type_text "$wizard" "Harbor Ceramics"
shot "$wizard" publish-newkey.png
file_after "$user_data/Keys/default.key" "$wizard" alt+n
shot "$wizard" publish-app.png
file_after "$user_data/Applications/Harbor Ceramics.apk" "$wizard" alt+n
shot "$wizard" publish-result.png
# Back to the first page, which now names the new store; a copy under another name does
# not match its key's alias, so Next lists the keys.
cp "$user_data/Keys/default.key" "$user_data/Keys/shop release.key"
keys "$wizard" alt+b alt+b alt+u Tab ctrl+a
type_text "$wizard" "$user_data/Keys/shop release.key"
keys "$wizard" alt+n
sleep 3
shot "$wizard" publish-key.png
close_dialog ' as an Android application$' "$wizard" alt+c

# The preview opens on the selected page: the first one, the demo's home page.
xdotool mousemove --window "$main" 80 300 click 1
open_with '^Preview - ' "$main" Home F5 >/dev/null
# The player reads the showcase and its pictures after the window appears; the program
# logs the page it shows.
tries=0
until grep -q '^Preview shows page' "$scratch/program.log"; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ]; then
        echo "the preview did not show a page; program output:" >&2
        cat "$scratch/program.log" >&2
        exit 1
    fi
    sleep 0.1
done
# Found again: the web view gives the window a new native window once it shows.
preview=$(window '^Preview - ')
shot "$preview" preview.png

for name in start new-showcase pages layout-picker resolution-list background-panel relaid sdk tool-menu \
    demo canvas-page-1 canvas-page-2 canvas-page-3 canvas-page-4 canvas-page-5 settings panel-image panel-text \
    panel-link panel-button snap-guide edit-menu kind-line kind-rect kind-ellipse kind-link kind-text kind-image \
    kind-image-list kind-toolbar kind-button window-1024x700 window-1920x1080 arrange-menu publish-keystore publish-newkey publish-app publish-result publish-key preview; do
    if [ ! -s "$out/$name.png" ]; then
        echo "missing screenshot $name.png" >&2
        exit 1
    fi
done
