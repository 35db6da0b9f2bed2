#!/usr/bin/env bash
# Writes a Windows icon file (.ico) from a drawing in text:
#   make_icon.sh DRAWING.txt OUTPUT.ico
#
# The drawing names its colours first, one a line, "LETTER RRGGBB" (a dot is
# always the transparent background), then gives each picture as a line
# "image SIZE" followed by SIZE lines of SIZE letters, top row first. Lines
# starting with # are comments. Each picture becomes a 32-bit image with its
# transparency mask, the form Windows XP and later draw with soft edges.
set -euo pipefail
drawing=$1 output=$2

fail() {
    echo "make_icon: $drawing: $*" >&2
    exit 1
}

declare -A colour=()
sizes=()
rows=() # every picture's rows, one after the other
size=0 left=0 number=0
while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    case $line in '#'* | '') continue ;; esac
    if [ "$left" -gt 0 ]; then
        [ ${#line} -eq "$size" ] || fail "line $number: $size letters wanted, ${#line} found"
        rows+=("$line")
        left=$((left - 1))
    elif [[ $line =~ ^image\ ([0-9]+)$ ]]; then
        size=${BASH_REMATCH[1]} left=${BASH_REMATCH[1]}
        [ "$size" -ge 1 ] && [ "$size" -le 255 ] || fail "line $number: a size of 1 to 255 wanted"
        sizes+=("$size")
    elif [[ $line =~ ^([^.\ ])\ ([0-9A-Fa-f]{6})$ ]]; then
        colour[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    else
        fail "line $number: neither a colour, nor an image line: $line"
    fi
done <"$drawing"
[ "$left" -eq 0 ] || fail "the last picture lacks $left rows"
[ ${#sizes[@]} -gt 0 ] || fail "no picture"

# Little-endian numbers as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }

# One picture in the icon's bitmap form: the header, the colours (blue,
# green, red, alpha) and then the mask (a set bit is transparent, rows padded
# to 32 bits), both bottom row first.
image_bytes() {
    local size=$1 first=$2 bytes row x letter rgb mask_row bits byte
    local mask_stride=$((((size + 31) / 32) * 4))
    bytes=$(le32 40)$(le32 "$size")$(le32 $((size * 2)))$(le16 1)$(le16 32)$(le32 0)
    bytes+=$(le32 $((size * size * 4 + mask_stride * size)))$(le32 0)$(le32 0)$(le32 0)$(le32 0)
    for ((row = first + size - 1; row >= first; row--)); do
        line=${rows[row]}
        for ((x = 0; x < size; x++)); do
            letter=${line:x:1}
            if [ "$letter" = . ]; then
                bytes+='\x00\x00\x00\x00'
            else
                rgb=${colour[$letter]:-}
                [ -n "$rgb" ] || fail "the letter '$letter' names no colour"
                bytes+="\\x${rgb:4:2}\\x${rgb:2:2}\\x${rgb:0:2}\\xff"
            fi
        done
    done
    for ((row = first + size - 1; row >= first; row--)); do
        line=${rows[row]} mask_row=
        for ((x = 0; x < mask_stride * 8; x += 8)); do
            byte=0
            for ((bits = 0; bits < 8; bits++)); do
                if [ $((x + bits)) -ge "$size" ] || [ "${line:x+bits:1}" = . ]; then
                    byte=$((byte | 128 >> bits))
                fi
            done
            mask_row+=$(printf '\\x%02x' "$byte")
        done
        bytes+=$mask_row
    done
    printf '%s' "$bytes"
}

# The directory (type 1, an icon), one entry per picture, then the pictures.
count=${#sizes[@]}
header=$(le16 0)$(le16 1)$(le16 "$count")
entries= pictures=
offset=$((6 + 16 * count)) first=0
for size in "${sizes[@]}"; do
    picture=$(image_bytes "$size" "$first")
    length=$((40 + size * size * 4 + ((size + 31) / 32) * 4 * size))
    entries+=$(printf '\\x%02x\\x%02x' "$size" "$size")'\x00\x00'$(le16 1)$(le16 32)$(le32 "$length")$(le32 "$offset")
    pictures+=$picture
    offset=$((offset + length)) first=$((first + size))
done
printf '%b' "$header$entries$pictures" >"$output.part"
mv "$output.part" "$output"
