#!/usr/bin/env bash
# Runs every asset generator in scripts/ over a copy of scripts/ and assets/ and fails when a
# file it writes differs from the committed one by a byte, or when it writes one that is not
# committed: the committed assets are what the scripts make.
#   scripts/check_assets.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/scripts" "$root/assets" "$work/"

# A new generator goes on this list.
generators=(
  models/make_models.py
  textures/make_textures.py
  textures/steering_wheel.py
  icons/make_icons.py
  sounds/make_sounds.py
  menu/flag_pictures.py
)
export PYTHONDONTWRITEBYTECODE=1
for g in "${generators[@]}"; do
  python3 "$work/scripts/$g" >/dev/null
done

if ! diff -rq "$root/assets" "$work/assets"; then
  echo "The generators in scripts/ no longer make the committed assets (above): run them and commit what they write." >&2
  exit 1
fi
echo "${#generators[@]} generators reproduce the committed assets"
