#!/usr/bin/env bash
# Renders the screens a player sees, each in a fresh data folder under a virtual display,
# into docs/screenshots/ (or OUT_DIR), and fails if any picture is missing or blank.
#
#   scripts/screenshots.sh [OUT_DIR]
#   PICKUP=path/to/pickup scripts/screenshots.sh      (default: build/app/pickup)
#
# Add a screen by adding a row to SHOTS: its file name, then the game's options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshots}
pickup=${PICKUP:-$root/build/app/pickup}

SHOTS=(
  "loading     --scene Loading --seconds 1"
  "main_menu   --scene Menu --seconds 2"
  "drive_demo  --scene demo_drive --seconds 3"
  "checkpoint_level  --level 3 --seconds 4"
  "night_level  --level 3 --pref Time=2 --seconds 4"
  "timed_rain  --level 2 --level-set timed --pref Weather=1 --seconds 4"
  "timed_snow  --level 2 --level-set timed --pref Weather=2 --seconds 4"
)

# A picture whose pixels hardly vary (one flat colour, a black window) counts as blank.
min_deviation=0.02

for tool in xvfb-run identify; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$pickup" ] || { echo "screenshots: no game at $pickup (build it first)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for row in "${SHOTS[@]}"; do
  read -r name args <<<"$row"
  png="$out/$name.png"
  rm -f "$png"
  # shellcheck disable=SC2086  # the row's options are words
  if ! xvfb-run -a -s "-screen 0 1280x720x24" "$pickup" --data-dir "$work/$name" $args --screenshot "$png" \
      >"$work/$name.log" 2>&1 || [ ! -s "$png" ]; then
    echo "screenshots: $name failed; its output:" >&2
    tail -20 "$work/$name.log" >&2
    failed=1
    continue
  fi
  deviation=$(identify -format '%[fx:standard_deviation]' "$png")
  if awk -v d="$deviation" -v m="$min_deviation" 'BEGIN { exit !(d < m) }'; then
    echo "screenshots: $name is blank (pixel deviation $deviation)" >&2
    failed=1
    continue
  fi
  echo "$name: $png (pixel deviation $deviation)"
done
exit $failed
