#!/bin/sh
# Compares `quillmere build` with the bare pipeline an Android engineer would script over the
# same bytes (zip with assets/ and resources.arsc stored, zipalign -p -f 4, one apksigner
# sign with v1, v2 and v3 from the same PKCS12 store), alternating the two in one run.
#
#   bench/publish/compare_bare.sh [BUILD_DIR] [ROUNDS]
#
# Prints per showcase the median wall time of each, their ratio, and the peak memory (the
# largest resident set of any process of the run). Run after a build.
set -eu
BUILD=$(cd "${1:-build}" && pwd)
ROUNDS=${2:-5}
APP=$BUILD/app
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

KEYINI=$APP/Resources/test_key.ini
ALIAS=$(sed -n 's/^Alias=//p' "$KEYINI")
export QUILLMERE_STORE_PASSWORD="$(sed -n 's/^StorePassword=//p' "$KEYINI")"
export QUILLMERE_KEY_PASSWORD="$(sed -n 's/^KeyPassword=//p' "$KEYINI")"
# Both sign with the same store: the user's test key copy, made by a first build.
HOME_DIR=$WORK/home
mkdir -p "$HOME_DIR"
export HOME="$HOME_DIR" XDG_DOCUMENTS_DIR="$HOME_DIR/Documents"
STORE=$HOME_DIR/Documents/tavro/Quillmere/TestKey/tavro.key

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m }'; }

# Runs a command under GNU time; appends "seconds kilobytes" to the file $1.
timed() {
    out=$1
    shift
    /usr/bin/time -f '%e %M' -o "$out.one" "$@" >/dev/null 2>"$out.err" || { cat "$out.err" >&2; exit 1; }
    cat "$out.one" >>"$out"
}

# The bare pipeline as a script of its own, so that GNU time measures all of it.
cat >"$WORK/bare.sh" <<EOS
set -e
content=\$1 apk=\$2
rm -f "\$apk" "\$apk.aligned"
cd "\$content"
zip -q -r -X "\$apk" . -x 'assets/*' -x resources.arsc
zip -q -r -X -0 "\$apk" assets resources.arsc
zipalign -p -f 4 "\$apk" "\$apk.aligned"
apksigner sign --ks "$STORE" --ks-key-alias "$ALIAS" --ks-pass env:QUILLMERE_STORE_PASSWORD \\
    --key-pass env:QUILLMERE_KEY_PASSWORD --v1-signing-enabled true --v2-signing-enabled true \\
    --v3-signing-enabled true --v4-signing-enabled false "\$apk.aligned"
EOS

compare() {
    name=$1 project=$2
    dir=$WORK/$name
    mkdir -p "$dir/content"
    "$APP/quillmere" build "$project" -o "$dir/ours.apk" >/dev/null 2>&1
    # The bare pipeline packs the very bytes our build packed, without our signature files.
    (cd "$dir/content" && unzip -q "$dir/ours.apk" && rm -rf META-INF)
    : >"$dir/ours.times"
    : >"$dir/bare.times"
    i=0
    while [ $i -lt "$ROUNDS" ]; do
        timed "$dir/ours.times" "$APP/quillmere" build "$project" -o "$dir/ours.apk"
        timed "$dir/bare.times" sh "$WORK/bare.sh" "$dir/content" "$dir/bare.apk"
        i=$((i + 1))
    done
    ours=$(cut -d' ' -f1 "$dir/ours.times" | median)
    plain=$(cut -d' ' -f1 "$dir/bare.times" | median)
    oursMem=$(cut -d' ' -f2 "$dir/ours.times" | sort -n | tail -1)
    bareMem=$(cut -d' ' -f2 "$dir/bare.times" | sort -n | tail -1)
    size=$(stat -c %s "$dir/ours.apk")
    printf '%-12s %7.1f MB  quillmere %6.2f s  bare %6.2f s  ratio %.2f   peak memory %4d MB / %4d MB\n' \
        "$name" "$(echo "$size" | awk '{ print $1 / 1e6 }')" "$ours" "$plain" \
        "$(echo "$ours $plain" | awk '{ print $1 / $2 }')" $((oursMem / 1024)) $((bareMem / 1024))
}

echo "quillmere build against the bare pipeline, median of $ROUNDS alternating runs each"
compare demo "$APP/demo/demo.xml"
for pages in 10 50 200; do
    "$BUILD/bench/publish/qm_make_showcase" "$pages" "$WORK/gen$pages" >/dev/null
    compare "${pages}-pages" "$WORK/gen$pages/showcase.xml"
done
