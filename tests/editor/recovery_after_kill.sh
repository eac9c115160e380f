#!/bin/sh
# Unsaved work survives a killed editor: the real program edits a project under a virtual
# display, is killed with SIGKILL, starts again, offers the recovery copy, and Save then
# writes the recovered edits to the project's own file. Exits 77 (skipped) when Xvfb or
# xdotool is missing.
set -eu

program=$1
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/setup-debian.sh installs it)"
        exit 77
    fi
done

scratch=$(mktemp -d /tmp/quillmere-recovery.XXXXXX)
xvfb_pid=
app_pid=
finish() {
    status=$?
    for pid in $app_pid $xvfb_pid; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ $status -eq 0 ] || { echo "program output:" >&2; cat "$scratch"/program*.log >&2 || true; }
    rm -rf "$scratch"
    exit $status
}
trap finish EXIT
. "$(dirname "$0")/../../scripts/virtual_display.sh"
trap 'exit 1' INT TERM

mkdir -p "$scratch/home/Documents" "$scratch/tmp" "$scratch/run"
chmod 700 "$scratch/run"
start_virtual_display 1600x1000x24

# A project of the user's own: the demo showcase copied with its pictures.
cp -r "$(dirname "$program")/demo" "$scratch/shop"
project="$scratch/shop/demo.xml"
pages() { grep -o '<Page ' "$1" | wc -l; }
before=$(pages "$project")

start() {
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
        HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
        XDG_DOCUMENTS_DIR="$scratch/home/Documents" XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp" \
        ANDROID_ADB_SERVER_PORT=$((20000 + $$ % 20000)) QT_QPA_PLATFORM=xcb \
        "$program" "$@" >>"$scratch/program$run.log" 2>&1 &
    app_pid=$!
}
window() {
    found=$(find_window "$1")
    if [ -z "$found" ]; then
        echo "window \"$1\" did not appear" >&2
        exit 1
    fi
    echo "$found"
}
keys() {
    focus "$1"
    shift
    xdotool key --delay 80 "$@"
}
copies() { find "$scratch/home/Documents" -path '*/Recovery/*.xml' | wc -l; }
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        if [ $tries -gt 150 ]; then
            echo "timed out waiting for: $1" >&2
            exit 1
        fi
        sleep 0.2
    done
}

# First run: open the project, add a page (the page switch writes the recovery copy), die.
run=1
start "$project"
main=$(window "^Quillmere - Harbor")
keys "$main" ctrl+n
wait_for '[ "$(copies)" -eq 1 ]'
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
[ "$(pages "$project")" -eq "$before" ] || { echo "the project changed before any save" >&2; exit 1; }

# Second run: the question comes; Recover is the default button.
run=2
start
question=$(window "^Quillmere$")
keys "$question" Return
main=$(window "^Quillmere - Harbor")
keys "$main" ctrl+s
wait_for '[ "$(pages "$project")" -eq $((before + 1)) ]'
wait_for '[ "$(copies)" -eq 0 ]'
echo "recovered: $project has $((before + 1)) pages, no recovery copy left"
