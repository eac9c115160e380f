#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's two commands on a truly fresh Debian 12, as a newcomer would: makes a
# minimal Debian 12 root with debootstrap, copies the repository's committed state and the
# host's extra CA certificates (so it reaches the same registries) into it, runs the first
# and then the second command of the README inside, then one test by name and one benchmark as
# the README's Develop section gives them, and reports each one's status and time.
# Run it whenever the setup changes, and put its last report in the README.
#
# Usage: scripts/check-fresh-debian.sh [WORKDIR]   (default /var/tmp/quillmere-fresh-debian)
# Needs root, debootstrap (apt install debootstrap) and the network to Debian's mirror and
# the npm registry. WORKDIR is made anew; its report.txt and the commands' logs stay.
# Exit status: 0 when both commands passed, 1 when one failed, 77 when it cannot run here.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/var/tmp/quillmere-fresh-debian}

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root (debootstrap and chroot)" >&2
    exit 77
fi
if ! command -v debootstrap >/dev/null 2>&1; then
    echo "SKIP: debootstrap is not installed (apt install debootstrap)" >&2
    exit 77
fi

# The host's Debian mirror, so the root is made from where the host's packages come.
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

# The README's commands: its first two sh blocks, word for word.
commands=$(awk '/^ *```sh$/ { inside = 1; n++; next } /^ *```$/ { inside = 0; next } inside && n <= 2 { sub(/^ +/, ""); print n "\t" $0 }' "$repo/README.md")
command1=$(printf '%s\n' "$commands" | sed -n 's/^1\t//p')
command2=$(printf '%s\n' "$commands" | sed -n 's/^2\t//p')
if [ -z "$command1" ] || [ -z "$command2" ]; then
    echo "the README's first two sh blocks were not found" >&2
    exit 1
fi

rm -rf "$work"
mkdir -p "$work"
rootfs=$work/rootfs
report=$work/report.txt
: >"$report"
say() {
    echo "$*" | tee -a "$report"
}

say "fresh Debian 12 check of $(git -C "$repo" rev-parse --short HEAD) on $(date -u '+%Y-%m-%d %H:%M UTC')"
say "mirror: $mirror"
started=$(date +%s)
if ! debootstrap --variant=minbase bookworm "$rootfs" "$mirror" >"$work/debootstrap.log" 2>&1; then
    say "debootstrap failed: see $work/debootstrap.log"
    tail -n 20 "$work/debootstrap.log" >&2
    exit 1
fi
say "minimal root made in $(($(date +%s) - started)) s"

# Extra CA certificates of the host: the ca-certificates package takes them in when the
# setup script installs it.
mkdir -p "$rootfs/usr/local/share/ca-certificates"
cp /usr/local/share/ca-certificates/*.crt "$rootfs/usr/local/share/ca-certificates/" 2>/dev/null || true
cp /etc/resolv.conf "$rootfs/etc/resolv.conf"
# The committed state, as a newcomer clones it.
git clone --quiet "$repo" "$rootfs/root/quillmere"

# Runs one command inside the root, in a mount namespace of its own (the mounts vanish with
# it), as root with a plain environment and no display.
run_inside() {
    unshare --mount --fork sh -c '
        set -e
        root=$1
        mount --make-rprivate /
        # The root a mount point of its own, as on a real machine: tools that make mount
        # namespaces inside (the screenshots) need it.
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs tmpfs "$root/dev/shm"
        mount -t tmpfs tmpfs "$root/tmp"
        chmod 1777 "$root/tmp"
        exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            sh -c "cd /root/quillmere && $2"' run "$rootfs" "$1"
}

status=0
# Runs a command inside into a log and reports "LABEL: passed in N s"; leaves $result.
step() {
    started=$(date +%s)
    if run_inside "$2" >"$3" 2>&1; then
        result="passed"
    else
        result="FAILED (exit $?)"
        status=1
    fi
    say "$1: $result in $(($(date +%s) - started)) s"
    if [ "$result" != passed ]; then
        echo "last lines of $3:" >&2
        tail -n 30 "$3" >&2
    fi
}

step "command 1 ($command1)" "$command1" "$work/command1.log"
if [ $status -eq 0 ]; then
    step "command 2 ($command2)" "$command2" "$work/command2.log"
    summary=$(grep -E 'tests passed|tests failed' "$work/command2.log" | tail -n 1)
    [ -z "$summary" ] || say "  $summary"
    grep -E '^\s+[0-9]+ - ' "$work/command2.log" | sed 's/^/  /' | tee -a "$report" || true
fi
# Then a newcomer's next steps, as the README's Develop section names them: one test by name
# and one benchmark.
if [ $status -eq 0 ]; then
    n=3
    for command in "ctest --test-dir build -R test_rebuild --output-on-failure" "build/bench/document/bench_document"; do
        if grep -qF "$command" "$repo/README.md"; then
            step "$command" "$command" "$work/command$n.log"
        else
            say "the README no longer names \"$command\": update this script"
            status=1
        fi
        n=$((n + 1))
    done
fi
say "Node.js in the root: $(chroot "$rootfs" node --version 2>/dev/null || echo none)"
echo "report: $report"
exit $status
