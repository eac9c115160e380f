#!/bin/sh
# Compares `quillmere build` with the bare pipeline an Android engineer would script over the
# same bytes (zip with assets/ and resources.arsc stored, zipalign -p -f 4, one apksigner
# sign with v1, v2 and v3 from the same PKCS12 store), alternating the two in one run.
#
#   bench/publish/compare_bare.sh [BUILD_DIR] [ROUNDS]     (PAGES="50 200 1000" by default)
#
# Prints per showcase the median wall time of each, their ratio, and the peak memory (the
# largest resident set of any process of the run). Our first build starts from an empty cache
# each time. Then the rebuilds: with nothing changed, after one text changed and after one
# picture changed (each round changes it again), against the floor: one Java start plus
# writing the same files with `zip -0`. Run after a build; needs /usr/bin/time, zip and
# ImageMagick (scripts/setup-debian.sh installs them).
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

# A cold first build: nothing of an earlier build in the cache.
cat >"$WORK/cold.sh" <<EOS
rm -rf "$HOME_DIR/.cache/quillmere"
exec "$APP/quillmere" build "\$@"
EOS

# Changes the project's first text (a new text each call).
change_text() {
    n=$((n + 1))
    perl -0pi -e "s/(itemType=\"3\"[^>]*><!\[CDATA\[)[^\]]*/\${1}Edited text $n/" "$1"
}

compare() {
    name=$1 project=$2 picture=$3
    dir=$WORK/$name
    mkdir -p "$dir/content"
    "$APP/quillmere" build "$project" -o "$dir/ours.apk" >/dev/null 2>&1
    # The bare pipeline packs the very bytes our build packed, without our signature files.
    (cd "$dir/content" && unzip -q "$dir/ours.apk" && rm -rf META-INF)
    : >"$dir/ours.times"
    : >"$dir/bare.times"
    i=0
    while [ $i -lt "$ROUNDS" ]; do
        timed "$dir/ours.times" sh "$WORK/cold.sh" "$project" -o "$dir/ours.apk"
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

    # Rebuilds, each after a build of the same project.
    "$APP/quillmere" build "$project" -o "$dir/ours.apk" >/dev/null 2>&1
    : >"$dir/same.times"
    : >"$dir/text.times"
    : >"$dir/picture.times"
    : >"$dir/floor.times"
    i=0
    while [ $i -lt "$ROUNDS" ]; do
        timed "$dir/same.times" "$APP/quillmere" build "$project" -o "$dir/ours.apk"
        change_text "$project"
        timed "$dir/text.times" "$APP/quillmere" build "$project" -o "$dir/ours.apk"
        convert "$picture" -negate "$picture"
        timed "$dir/picture.times" "$APP/quillmere" build "$project" -o "$dir/ours.apk"
        timed "$dir/floor.times" sh -c "java -Xshare:auto -version 2>/dev/null && cd '$dir/content' && rm -f ../floor.zip && zip -q -0 -r ../floor.zip ."
        i=$((i + 1))
    done
    same=$(cut -d' ' -f1 "$dir/same.times" | median)
    text=$(cut -d' ' -f1 "$dir/text.times" | median)
    pic=$(cut -d' ' -f1 "$dir/picture.times" | median)
    floor=$(cut -d' ' -f1 "$dir/floor.times" | median)
    rebuildMem=$(cat "$dir/same.times" "$dir/text.times" "$dir/picture.times" | cut -d' ' -f2 | sort -n | tail -1)
    printf '%-12s rebuild: unchanged %5.2f s  one text %5.2f s (%.2f of first)  one picture %5.2f s   floor %5.2f s (unchanged %.1fx)   peak memory %4d MB\n' \
        "" "$same" "$text" "$(echo "$text $ours" | awk '{ print $1 / $2 }')" "$pic" "$floor" \
        "$(echo "$same $floor" | awk '{ print $1 / $2 }')" $((rebuildMem / 1024))
}

n=0
echo "quillmere build against the bare pipeline, median of $ROUNDS alternating runs each"
cp -r "$APP/demo" "$WORK/demo-project"
compare demo "$WORK/demo-project/demo.xml" "$(ls "$WORK"/demo-project/pictures/*.jpg | head -1)"
for pages in ${PAGES:-50 200 1000}; do
    "$BUILD/bench/publish/qm_make_showcase" "$pages" "$WORK/gen$pages" >/dev/null
    compare "${pages}-pages" "$WORK/gen$pages/showcase.xml" "$WORK/gen$pages/picture0.jpg"
done
