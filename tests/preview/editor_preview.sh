#!/bin/sh
# Starts the real editor as a person would, without any QTWEBENGINE_* variable (as root in
# CI), on a virtual display; opens the demo through the page list's "demo" link and presses
# F5. The preview window must show the player (its title, a picture that is not blank), and
# the editor must still run. Then the player's page process is killed: the preview says so,
# the editor still runs, and F5 in the preview plays again.
# Usage: tests/preview/editor_preview.sh PROGRAM
# Exit status 77 means a needed tool is missing (the test then counts as skipped).
set -eu

program=${1:?usage: $0 PROGRAM}
for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/setup-debian.sh installs it)"
        exit 77
    fi
done

# Under /tmp, not a deep TMPDIR: Chromium's socket paths have a length limit.
scratch=$(mktemp -d /tmp/quillmere-preview.XXXXXX)
xvfb_pid=
app_pid=
# The editor starts the device bridge's server: on a port of our own, stopped at the end.
ANDROID_ADB_SERVER_PORT=$((20000 + ($$ + 7) % 20000))
export ANDROID_ADB_SERVER_PORT
finish() {
    status=$?
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    "$(dirname "$program")/Tools/adb" kill-server >/dev/null 2>&1 || true
    rm -rf "$scratch"
    exit $status
}
trap finish EXIT
. "$(dirname "$0")/../../scripts/virtual_display.sh"
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $1; program output:" >&2
    cat "$scratch/program.log" >&2
    exit 1
}

mkdir -p "$scratch/home" "$scratch/tmp"
start_virtual_display 1600x1000x24

# Only what a desktop session cannot do without; no QTWEBENGINE_* and no Qt platform.
env -i DISPLAY="$DISPLAY" HOME="$scratch/home" TMPDIR="$scratch/tmp" PATH="$PATH" \
    ANDROID_ADB_SERVER_PORT="$ANDROID_ADB_SERVER_PORT" "$program" >"$scratch/program.log" 2>&1 &
app_pid=$!

# Waits up to a minute until the log has $1 lines matching $2.
log_lines() {
    tries=0
    until [ "$(grep -c "$2" "$scratch/program.log" || true)" -ge "$1" ]; do
        tries=$((tries + 1))
        [ $tries -le 600 ] || return 1
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.1
    done
}
# Presses F5 in a window until a preview window shows.
preview_after_f5() {
    for attempt in 1 2 3 4 5; do
        focus "$1"
        xdotool key F5
        found=$(find_window '^Preview - ' 10)
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        kill -0 "$app_pid" 2>/dev/null || return 1
    done
    return 1
}

main=$(find_window '^Quillmere')
[ -n "$main" ] || fail "the editor's window did not appear"
# No window manager: the window is placed by hand, so the page list is where we look.
xdotool windowmove "$main" 0 0 windowsize "$main" 1280 800
sleep 1

# The "demo" link is the only pure blue text in the empty page list at the left.
import -window "$main" "$scratch/main.png"
link=$(convert "$scratch/main.png" -crop 400x800+0+0 txt:- | grep -m 1 '#0000FF' | cut -d: -f1 || true)
[ -n "$link" ] || fail "no demo link in the empty page list"
xdotool mousemove --window "$main" "${link%,*}" "$((${link#*,} + 3))" click 1

preview=$(preview_after_f5 "$main") || true
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended after F5"
[ -n "$preview" ] || fail "F5 opened no preview window"
log_lines 1 '^Preview shows page' || fail "the preview did not show a page"
# Found again: the web view gives the window a new native window once it shows.
preview=$(find_window '^Preview - ')
sleep 1
import -window "$preview" "$scratch/preview.png"
# The player's page with its pictures has thousands of colours; an empty or grey view one.
colours=$(convert "$scratch/preview.png" -gravity center -crop 50%x50%+0+0 +repage -format %k info:)
[ "$colours" -gt 1000 ] || fail "the preview shows no player ($colours colours in its middle)"
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended after F5"
[ -n "$(find_window '^Quillmere' 5)" ] || fail "the editor's window is gone after F5"

# The page process is a child of Chromium's zygote, itself a child of the editor.
pages=
for helper in $(pgrep -P "$app_pid"); do
    pages="$pages $(pgrep -P "$helper" || true)"
done
[ -n "${pages# }" ] || fail "no page process under the editor"
kill -KILL $pages
log_lines 1 '^Preview: The player stopped' || fail "the preview did not report its page process ending"
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended with the page process"
focus "$preview"
xdotool key F5
log_lines 2 '^Preview shows page' || fail "Reload did not play again"
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended after Reload"
echo "preview shown ($colours colours), page process ended and reloaded; the editor runs on"
