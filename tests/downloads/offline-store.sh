#!/bin/sh
# Runs the offline-store console script on a content service of its own,
# whose clock is pinned so that the programme it downloads is always there,
# and checks what the console printed after each step:
# usage: offline-store.sh <application> <content service> <edition> <script> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; home="$5"
service_options="--now=2026-12-02T12:00:00+01:00"
. "$(dirname "$0")/../shell/console-on-service.sh"

# The second edition reads Danish.
texts="$(dirname "$0")/../shell/danish-texts.sed"
if [ "$edition" = yox ]; then
    danish=""
else
    danish="$(sed '/^#/d' "$texts"); s/^press Slett\$/press Slet/; s/Alt nedlastet innhold er slettet/Alt downloadet indhold er slettet/g; s/Vil du slette alt nedlastet innhold?/Vil du slette alt downloadet indhold?/g"
fi
png1="$(dirname "$home")/offline-store-settings-$edition.png"
png2="$(dirname "$home")/offline-store-delete-all-$edition.png"
rm -f "$png1" "$png2"
run "$script" "$danish; s|@PNG1@|$png1|; s|@PNG2@|$png2|"
# The texts the checks look for, in the edition's language.
say() { if [ -n "$danish" ]; then echo "$1" | sed "$danish"; else echo "$1"; fi; }

check "$(say 'tap Innstillinger')" 1 "$(say '"Slett alt nedlastet innhold (0 MB)"')"
check "download EVEN202612011400" 1 "Fetching EVEN202612011400"
echo "$out" | grep -q "^Downloading EVEN202612011400$" || { echo "FAILED: the download did not start"; exit 1; }
check "download" 1 "Downloaded: EVEN202612011400"
check "download" 1 "Folder: (15 MB)"
# The panel measures the folder again when the settings open again.
check "$(say 'tap Innstillinger')" 2 "$(say '"Slett alt nedlastet innhold (15 MB)"')"
check "$(say 'tap "Slett alt nedlastet innhold"')" 1 "$(say '"Vil du slette alt nedlastet innhold? (15 MB)"')"
check "$(say 'press Slett')" 1 "$(say '"Slett alt nedlastet innhold (0 MB)"')"
check "$(say 'press Slett')" 1 "$(say '"Alt nedlastet innhold er slettet."')"
check "download" 2 "Downloaded: nothing"
check "download" 2 "Folder: (0 MB)"
[ -z "$(ls -A "$home/Documents/download")" ] || { echo "FAILED: files left in the download folder"; exit 1; }
[ -s "$png1" ] && [ -s "$png2" ] || { echo "FAILED: no pictures written"; exit 1; }
echo "The settings showed the download folder grow to 15 MB and empty again."
