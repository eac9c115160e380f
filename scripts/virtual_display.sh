# Shared by the scripts that drive the real program on a virtual display; sourced, not run.
# They set $scratch (a folder of their own) and keep $xvfb_pid for their clean-up.

# Starts Xvfb at the given screen size and exports its DISPLAY; exits when it cannot start.
start_virtual_display() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    xvfb_pid=$!
    tries=0
    while [ ! -s "$scratch/display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb did not start:" >&2
            cat "$scratch/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(cat "$scratch/display")
    export DISPLAY
}

# The id of a visible window whose title matches, waiting up to $2 seconds (default 30);
# nothing when none shows.
find_window() {
    timeout "${2:-30}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Without a window manager a focus change is not always reported: waiting for it is bounded.
# A key pressed the moment the window gets the focus can still be lost: a short pause after.
focus() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.2
}
