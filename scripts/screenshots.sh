#!/usr/bin/env bash
# Renders the screens a player sees, each in a fresh data folder under a virtual display,
# into docs/screenshots/ (or OUT_DIR), and fails if any picture is missing or blank.
#
#   scripts/screenshots.sh [OUT_DIR]
#   PICKUP=path/to/pickup scripts/screenshots.sh      (default: build/app/pickup)
#   PICKUP_ARGS="--gles" ONLY="main_menu night_level" scripts/screenshots.sh OUT_DIR
#       (options added to every shown run; only the rows of those names)
#
# Add a screen by adding a row to SHOTS: its file name, then the game's options (a row with
# --window WxH gets a virtual display of that size). A row of "FIRST ++ SHOWN" plays FIRST
# headless on the same data folder before the run it shows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshots}
pickup=${PICKUP:-$root/build/app/pickup}
extra=${PICKUP_ARGS:-}
only=${ONLY:-}

# From a first start with the test ads showing: the app-open ad at 8.5 s and each interstitial
# closed by its close button, through the menu to level 1 on a clear day (loaded at 33.5 s).
FIRST_START="--press ads.full_screen.close@10 --press MenuCanvas/CrossPromo/Close@10.5"
TO_GARAGE="$FIRST_START --press MenuCanvas/Main/Play@11 --press ads.full_screen.close@13.5"
TO_LEVEL="$TO_GARAGE --press MenuCanvas/Garage/VehiclePage/Go@16 --press MenuCanvas/Mode/Checkpoint@17 \
  --press ads.full_screen.close@19 --press MenuCanvas/LevelPanel/Grid/Level1@22 --press MenuCanvas/Time/Day@24 \
  --press MenuCanvas/Weather/Clear@26 --press ads.full_screen.close@34"

SHOTS=(
  "loading     --scene Loading --seconds 1"
  "main_menu   --scene Menu --seconds 2 --press MenuCanvas/CrossPromo/Close@0.3"
  "garage_truck1  --scene Menu --seconds 4 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5"
  "garage_truck2  --scene Menu --seconds 4.5 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Next@3.3"
  "garage_truck3  --scene Menu --seconds 5 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Next@3.3 --press MenuCanvas/Garage/VehiclePage/Next@3.8"
  "customize_wheels  --scene Menu --seconds 4.5 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Customize@3.3 --press MenuCanvas/Garage/CustomizePage/Wheels@3.6"
  "customize_flags   --scene Menu --seconds 4.5 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Customize@3.3 --press MenuCanvas/Garage/CustomizePage/Flags@3.6"
  "customize_suspension  --scene Menu --seconds 4.5 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Customize@3.3 --press MenuCanvas/Garage/CustomizePage/Suspension@3.6"
  "level_panel  --scene Menu --seconds 7.5 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Go@3.3 --press MenuCanvas/Mode/Checkpoint@4"
  "mode_panel  --scene Menu --seconds 4.5 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Go@3.3"
  "parking_panel  --scene Menu --seconds 7.5 --pref MissionPark=4 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 --press MenuCanvas/Garage/VehiclePage/Go@3.3 --press MenuCanvas/Mode/Parking@4"
  "checkpoint_level  --level 0 --autopilot --seconds 8"
  "towing_level      --level 3 --autopilot --seconds 12"
  "parking_bay       --level 4 --autopilot --seconds 16"
  "on_foot           --level 6 --autopilot --seconds 22"
  # The truck in the free bay between parked cars, on the rising lift under its orbit view, and
  # over the pond off the first kicker.
  "parking_level     --level 1 --level-set parking --autopilot --seconds 12.5"
  "parking_lift      --level 9 --level-set parking --autopilot --seconds 10"
  "stunt_jump        --level 0 --level-set stunt --autopilot --seconds 8"
  "timed_rain        --level 10 --level-set timed --pref Weather=1 --autopilot --seconds 12"
  "timed_snow        --level 12 --level-set timed --pref Weather=2 --autopilot --seconds 12"
  "night_level       --level 6 --level-set timed --pref Time=2 --autopilot --seconds 10"
  "pause_panel       --level 2 --level-set timed --autopilot --seconds 6 --press DriveUI/Top/Pause@5"
  "level_complete    --level 0 --level-set timed --autopilot --seconds 17.5"
  # The autopilot's run is the best; a second drive, by held keys, races its ghost.
  "timed_ghost  --level 0 --level-set timed --autopilot ++ --level 0 --level-set timed --press DriveUI/InstructionPanel/Ok@0.5 \
    --key Up@0.9-20 --key Right@1.0-1.45 --key Left@1.75-2.2 --seconds 2.8"
  "level_best_times  --scene Menu --seconds 7.5 --pref MissionCheck=5 --pref BestTime_checkpoint_0=13.4 \
    --pref BestTime_checkpoint_1=30.2 --pref BestTime_checkpoint_2=33.9 --pref BestTime_checkpoint_3=26.2 \
    --pref BestTime_checkpoint_4=22.8 --press MenuCanvas/CrossPromo/Close@0.3 --press MenuCanvas/Main/Play@0.5 \
    --press MenuCanvas/Garage/VehiclePage/Go@3.3 --press MenuCanvas/Mode/Checkpoint@4"
  "drive_demo  --scene demo_drive --seconds 3"
  "night_checkpoint  --level 3 --pref Time=2 --autopilot --seconds 8"
  "banners_menu    --seconds 14 $FIRST_START"
  "banners_garage  --seconds 17 $TO_GARAGE"
  "banners_level   --seconds 44 --autopilot $TO_LEVEL"
  "banners_pause   --seconds 46 --autopilot $TO_LEVEL --press DriveUI/Pause@44"
  # A tall phone (19.5:9, its notch on the left and its gesture bar below) and a 4:3 tablet.
  "phone_menu      --window 2340x1080 --safe-area 132,0,0,63 --seconds 14 $FIRST_START"
  "phone_garage    --window 2340x1080 --safe-area 132,0,0,63 --seconds 17 $TO_GARAGE"
  "phone_level     --window 2340x1080 --safe-area 132,0,0,63 --seconds 44 --autopilot $TO_LEVEL"
  "tablet_menu     --window 2048x1536 --seconds 14 $FIRST_START"
  "tablet_garage   --window 2048x1536 --seconds 17 $TO_GARAGE"
  "tablet_level    --window 2048x1536 --seconds 44 --autopilot $TO_LEVEL"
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
  if [ -n "$only" ] && [[ " $only " != *" $name "* ]]; then continue; fi
  png="$out/$name.png"
  rm -f "$png"
  first=""
  if [[ $args == *" ++ "* ]]; then
    first=${args%% ++ *}
    args=${args#* ++ }
  fi
  # shellcheck disable=SC2086  # the row's options are words
  if [ -n "$first" ] && ! "$pickup" --headless --data-dir "$work/$name" $first >"$work/$name.first.log" 2>&1; then
    echo "screenshots: $name's first run failed; its output:" >&2
    tail -20 "$work/$name.first.log" >&2
    failed=1
    continue
  fi
  # The virtual display fits the row's window (--window WxH), 1280x720 by default.
  screen=1280x720
  if [[ " $args " =~ \ --window\ ([0-9]+x[0-9]+)\  ]]; then screen=${BASH_REMATCH[1]}; fi
  # shellcheck disable=SC2086  # the row's options are words
  if ! xvfb-run -a -s "-screen 0 ${screen}x24" "$pickup" --data-dir "$work/$name" $args $extra --screenshot "$png" \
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
  # The context it was drawn on, as the game's log names it ("OpenGL ES 3.2 Mesa ...").
  context=$(sed -n 's/^Window: [0-9x]*, \(.*\) on .*/\1/p' "$work/$name.log" | head -1)
  echo "$name: $png (pixel deviation $deviation; $context)"
done
exit $failed
