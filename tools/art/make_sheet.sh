#!/usr/bin/env bash
# Contact sheet of every sprite, rasterized by the same SVG loader the game uses.
#   tools/art/make_sheet.sh            -> docs/art/sheet.png
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../../assets/Resources
out=$(cd "$here/../../docs/art" && pwd)/sheet.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O1 -o "$work/rasterize" "$here/rasterize.cpp" $(pkg-config --cflags --libs sdl2 SDL2_image)
tiles=()
while read -r f; do
  rel=${f#"$root"/}
  name=${rel%.svg}
  w=$(grep -o 'width="[0-9.]*"' "$f" | head -1 | grep -o '[0-9.]*')
  w=${w%.*}
  [ "$w" -gt 240 ] && w=240
  png="$work/$(echo "$name" | tr '/ ' '__').png"
  "$work/rasterize" "$w" "$png" "$f"
  tiles+=(-label "$name" "$png")
done < <(find "$root" -name '*.svg' | LC_ALL=C sort)
montage "${tiles[@]}" -background '#4B1A88' -fill white -font DejaVu-Sans -pointsize 11 \
  -tile 10x -geometry 150x150+8+8 -depth 8 "$out"
echo "wrote $out"
