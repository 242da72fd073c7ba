#!/bin/sh
# Runs one screen's console script on a content service of its own, at one
# screen width, keeps a picture of the screen for a person to look through,
# and fails when the screen audit finds anything:
# usage: audit-screen.sh <application> <content service> <edition> <script> <width> <picture> <home> [launch settings...]
# The script reaches the screen, writes the picture to @PNG@ and ends with
# `audit` (of the whole screen or one view of it). Widths are the phones'
# 320 (568 high, scale 2), 375 (667, scale 2) and 390 (844, scale 3).
app="$1"; service="$2"; edition="$3"; script="$4"; width="$5"; png="$6"; home="$7"
shift 7
case "$width" in
    320) height=568; scale=2 ;;
    375) height=667; scale=2 ;;
    390) height=844; scale=3 ;;
    *) echo "FAILED: no phone is $width points wide"; exit 1 ;;
esac
# A script that needs the content service's clock pinned (so that the
# programmes it plays or downloads are there) says so in a line
# "# content service: --now=...".
service_options=$(sed -n 's/^# content service: //p' "$script")
. "$(dirname "$0")/console-on-service.sh"

# The scripts are written with the first edition's names; the second shows
# its own channels, in Danish, and runs the lines marked "# kalo: " too.
if [ "$edition" = yox ]; then names=""
else names="$(sed 's/^#.*//' "$(dirname "$0")/danish-texts.sed")
    s/^# kalo: //
    s/Velg distriktskanal hos Yox\. Nå valgt: Yox én Østlandet/Vælg regional kanal hos Kalo. Valgt nu: Kalo fire Fyn/g
    s/Mitt innhold/Mit indhold/g; s/Oppdag/Opdag/g; s/Lukk spilleren/Luk afspilleren/g; s/Yox 2/Kalo 2/g; s/yox2/kalo2/g; s/yox1/kalo4/g; s/Yox 1/Kalo 4/g"
fi
# A script may start the application with launch settings of its own, on
# a line "# launch with --apiKey=refused" (after those given here).
launch=$(sed -n 's/^# launch with //p' "$script")
mkdir -p "$(dirname "$png")"
rm -f "$png"
# shellcheck disable=SC2086
run "$script" "$names; s|@PNG@|$png|" --screenWidth="$width" --screenHeight="$height" --screenScale="$scale" "$@" $launch

echo "$out" | grep -q "^Wrote $png " || { echo "FAILED: no picture of the screen written"; exit 1; }
# What the audit printed: the lines after "> audit ..." up to the next command.
found=$(echo "$out" | awk '/^> audit/ { audit = 1; seen = 1; next } /^> / { audit = 0 } audit { print }')
echo "$out" | grep -q '^> audit' || { echo "FAILED: the script ran no audit"; exit 1; }
if [ -n "$found" ]; then
    echo "FAILED: the audit of $(basename "$script" .script) ($edition, $width points) found:"
    echo "$found"
    exit 1
fi
echo "The screen passes the audit ($edition, $width points); its picture is $png."
