#!/bin/sh
# Measures the demo's web showcase with Lighthouse on the Chromium the tests use, served from
# 127.0.0.1, and prints each category's score and the installability checks. Prints figures;
# asserts nothing.
# Usage: bench/web/lighthouse.sh [BUILD_DIR]     (installs Lighthouse here with npm ci first)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
program="$build/app/quillmere"
[ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
[ -x "$here/node_modules/.bin/lighthouse" ] || npm ci --prefix "$here" --no-audit --no-fund >/dev/null

work=$(mktemp -d /tmp/quillmere-lighthouse.XXXXXX)
server=
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

HOME="$work" "$program" web "$build/app/demo/demo.xml" -o "$work/site" >/dev/null 2>&1
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$work/site" "$port" >/dev/null 2>&1 &
server=$!
for i in 1 2 3 4 5 6 7 8 9 10; do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
    sleep 0.3
done

CHROME_PATH=/usr/bin/chromium "$here/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
    --quiet --output=json --output-path="$work/report.json" \
    --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu" >/dev/null 2>&1

node -e '
const report = require(process.argv[1]);
for (const [id, category] of Object.entries(report.categories))
    console.log(`${category.title.padEnd(16)} ${Math.round(category.score * 100)}`);
const failing = Object.values(report.audits).filter(a => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== "informative" && a.scoreDisplayMode !== "notApplicable");
for (const audit of failing)
    console.log(`  below 90: ${audit.id} (${audit.score === null ? "n/a" : Math.round(audit.score * 100)}) ${audit.displayValue || ""}`);
const manifest = report.audits["installable-manifest"];
if (manifest)
    console.log(`installable manifest: ${manifest.score === 1 ? "yes" : "no"}`);
' "$work/report.json"
