#!/usr/bin/env bash
# Renders screens of scripts/screenshots.sh on an OpenGL 3.3 core context and on OpenGL ES 3.0
# (--gles), side by side, and fails when a pair differs: more than MAX_DIFFERENT of a picture's
# pixels off by more than FUZZ, or a run not on the context it asked for.
#
#   scripts/compare_contexts.sh [OUT_DIR]        (OUT_DIR/core, OUT_DIR/gles, OUT_DIR/diff)
#   SHOTS_TO_COMPARE="main_menu night_level" scripts/compare_contexts.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$(mktemp -d)}
# The menu, the garage, a checkpoint level, a night level with headlights, a timed drive in
# rain and a panel: every pass (sky, ground, water, shadows, point lights, weather, particles,
# UI and its baked texts) at least once.
shots=${SHOTS_TO_COMPARE:-main_menu garage_truck1 checkpoint_level night_checkpoint timed_rain pause_panel}
fuzz=${FUZZ:-2%}
max_different=${MAX_DIFFERENT:-0.001}  # a fraction of the picture's pixels

command -v compare >/dev/null || { echo "compare_contexts: ImageMagick's compare is missing" >&2; exit 1; }
mkdir -p "$out/core" "$out/gles" "$out/diff"
# The menu's promotion tile shows a game drawn at random; with only one to draw from, both
# runs show the same.
cat >"$out/one_app.json" <<JSON
{"Version": 1, "AppsList-Android": [{"AppTitle": "Tow Truck Rescue", "IconUrl": "$root/assets/promo/icons/tow_rescue.png",
  "Id": "com.pickup.towrescue"}]}
JSON
same="--set MenuCanvas/Main/PromoTile:NativeAdsHandler.configFileUrl=file://$out/one_app.json"
ONLY="$shots" PICKUP_ARGS="$same" "$root/scripts/screenshots.sh" "$out/core" >"$out/core.txt" 2>&1 &
core=$!
ONLY="$shots" PICKUP_ARGS="$same --gles" "$root/scripts/screenshots.sh" "$out/gles" >"$out/gles.txt" 2>&1 &
gles=$!
status=0
wait $core || status=1
wait $gles || status=1
cat "$out/core.txt" "$out/gles.txt"
[ $status -eq 0 ] || { echo "compare_contexts: a screen did not render" >&2; exit 1; }

failed=0
for name in $shots; do
  for context in core gles; do
    line=$(grep "^$name: " "$out/$context.txt" || true)
    if [ -z "$line" ]; then
      echo "compare_contexts: $name: no such screen in scripts/screenshots.sh" >&2
      exit 1
    fi
    es=no
    [[ $line == *"OpenGL ES"* ]] && es=yes
    if [ "$es" != "$([ $context = gles ] && echo yes || echo no)" ]; then
      echo "compare_contexts: $name ($context) was drawn on the wrong context: $line" >&2
      failed=1
    fi
  done
  # compare writes the count of differing pixels to stderr, and exits 1 when there are any.
  different=$(compare -metric AE -fuzz "$fuzz" "$out/core/$name.png" "$out/gles/$name.png" "$out/diff/$name.png" 2>&1 || true)
  pixels=$(identify -format '%[fx:w*h]' "$out/core/$name.png")
  if ! awk -v d="$different" -v p="$pixels" -v m="$max_different" 'BEGIN { exit !(d ~ /^[0-9.e+]+$/ && d <= p * m) }'; then
    echo "compare_contexts: $name differs: $different of $pixels pixels beyond $fuzz (see $out/diff/$name.png)" >&2
    failed=1
    continue
  fi
  echo "$name: core and ES match ($different of $pixels pixels beyond $fuzz)"
done
exit $failed
