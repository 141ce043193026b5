#!/usr/bin/env bash
# Draws the translator's stroke font: for each of the 20 character sets a label sheet of its 96
# codes, written as full HPGL, translated with the built plovex and, when a built vellix can
# render, drawn to PNG.
#
#   scripts/font-sheets.sh OUTDIR
#
# OUTDIR gets set-N.hpgl (the sheet), set-N.plt (translated) and set-N.png. The sheet is A4
# landscape: the set number, a grid of the 96 codes in large glyphs over their body boxes (pen 6)
# with each code in small digits, then running text of all codes at two sizes and slanted.
# PLOVEX and VELLIX name the programs to use; otherwise the newest build of each is taken.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out="$1"
mkdir -p "$out"

newest() { ls -t "$root"/build*/"$1" 2>/dev/null | head -n 1; }
plovex="${PLOVEX:-$(newest translator/plovex)}"
vellix="${VELLIX:-$(newest viewer/vellix)}"
[ -x "$plovex" ] || { echo "no built plovex found (build the target plovex first)" >&2; exit 1; }

# vellix renders only when it knows --render (it then prints its usage for no arguments).
can_render() {
  [ -x "$vellix" ] || return 1
  local usage
  usage="$("$vellix" --render 2>&1 || true)"
  [[ "$usage" == *"--render OUTPUT"* ]]
}

sets=(0 1 2 3 4 5 6 7 8 9 30 31 32 33 34 35 36 37 38 39)

# The spacing flag of a code in a set, as the font's layout fixes it, into $flag: 1 draws in
# place, 2 backs up one cell, 0 advances. (Results go through variables: a subshell per code
# would make the sheets slow.)
spacing_flag() {
  local set=$1 code=$2
  flag=0
  case "$set" in
    1) [[ " 95 96 126 " == *" $code "* ]] && flag=2 ;;
    2) [[ " 39 94 95 96 123 124 125 " == *" $code "* ]] && flag=2 ;;
    3) [[ " 95 123 124 125 126 " == *" $code "* ]] && flag=2 ;;
    4) [[ " 39 94 95 123 124 125 126 " == *" $code "* ]] && flag=2 ;;
    5) ((code >= 65 && code <= 81)) && flag=1
       ((code == 101)) && flag=2 ;;
    7) [[ " 49 50 114 115 116 117 " == *" $code "* ]] && flag=1 ;;
    8) ((code >= 96 && code <= 126)) && flag=1 ;;
  esac
  return 0
}

# The character of a code into $char.
char_of() {
  local hex
  printf -v hex '%02x' "$1"
  printf -v char "\\x$hex"
}

# Grid: glyph body 240 x 320 units (SI 0.6,0.8: a cell advance of 360), 16 columns, 6 rows; a
# row has room for accents over capitals (up to 460) and descenders (down to -120).
grid_x0=300 grid_y0=6400 col_pitch=660 row_pitch=720
body_w=240 body_h=320 advance=360

box() {  # x y: the glyph body's box in pen 6
  local x=$1 y=$2
  printf 'SP6;PU%d,%d;PD%d,%d,%d,%d,%d,%d,%d,%d;PU;' "$x" "$y" \
    $((x + body_w)) "$y" $((x + body_w)) $((y + body_h)) "$x" $((y + body_h)) "$x" "$y"
}

# Running text of the codes first..last into $text: in-place glyphs get a space after them so
# that they do not pile up; overstrikes land on the code before them, as in any label.
running_text() {  # set first last
  local code
  text=
  for ((code = $2; code <= $3; code++)); do
    char_of "$code"
    spacing_flag "$1" "$code"
    text+="$char"
    ((flag == 1)) && text+=' '
  done
  return 0
}

sheet() {
  local set=$1 code x y row col
  printf 'IN;'
  # Title in set 0.
  printf 'SP1;CS0;SI0.4,0.5;PA%d,7300;LBSet %d\003' "$grid_x0" "$set"
  for ((code = 32; code <= 127; code++)); do
    row=$(((code - 32) / 16)) col=$(((code - 32) % 16))
    x=$((grid_x0 + col * col_pitch)) y=$((grid_y0 - row * row_pitch))
    box "$x" "$y"
    printf 'SP1;CS0;SI0.12,0.16;PA%d,%d;LB%d\003' "$x" $((y - 200)) "$code"
    printf 'CS%d;SI0.6,0.8;' "$set"
    spacing_flag "$set" "$code"
    case "$flag" in
      1) printf 'PA%d,%d;' $((x + body_w / 2)) $((y + body_h / 2)) ;;  # centred on the pen
      2) printf 'PA%d,%d;' $((x + advance)) "$y" ;;                     # backs up onto the box
      *) printf 'PA%d,%d;' "$x" "$y" ;;
    esac
    char_of "$code"
    printf 'SP1;LB%s\003' "$char"
  done
  running_text "$set" 32 127
  printf 'SP2;CS%d;SI0.15,0.2;PA%d,1950;LB%s\003' "$set" "$grid_x0" "$text"
  running_text "$set" 32 79
  local first=$text
  running_text "$set" 80 127
  printf 'SI;PA%d,1550;LB%s\003PA%d,1250;LB%s\003' "$grid_x0" "$first" "$grid_x0" "$text"
  printf 'SP4;SL0.5;PA%d,850;LB%s\003PA%d,550;LB%s\003' "$grid_x0" "$first" "$grid_x0" "$text"
  printf 'SP0;PG;'
}

render=false
if can_render; then render=true; else echo "no vellix with --render: writing HPGL sheets only" >&2; fi

for set in "${sets[@]}"; do
  sheet "$set" > "$out/set-$set.hpgl"
  "$plovex" -a4 "$out/set-$set.hpgl" "$out/set-$set.plt" > /dev/null
  # vellix's own chatter (Qt's notes about the environment) is shown only when it fails.
  if $render && ! log="$("$vellix" --render "$out/set-$set.png" --format 4 --size 2048x1404 \
      "$out/set-$set.plt" 2>&1)"; then
    echo "$log" >&2
    exit 1
  fi
done
echo "sheets of ${#sets[@]} sets in $out"
