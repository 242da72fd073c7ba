#!/bin/sh
# Runs the history list's console script on a content service of its own,
# whose clock is pinned so that the programmes it plays and downloads are
# there, and checks what the console printed after each step and the
# picture of the list:
# usage: history.sh <application> <content service> <edition> <script> <picture probe> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; probe="$5"; home="$6"
service_options="--now=2026-12-02T12:00:00+01:00"
. "$(dirname "$0")/console-on-service.sh"

# The second edition reads Danish.
if [ "$edition" = yox ]; then
    danish=""
else
    danish="$(sed '/^#/d' "$(dirname "$0")/danish-texts.sed")
        s/Mitt innhold/Mit indhold/g; s/Spill Samtalerommet/Afspil Samtalerommet/g; s/Slett Eventyrstund/Slet Eventyrstund/g
        s/^press Slett\$/press Slet/; s/Ingen nedlastinger ennå/Ingen downloads endnu/g; s/Yox 2/Kalo 2/g"
fi
say() { if [ -n "$danish" ]; then echo "$1" | sed "$danish"; else echo "$1"; fi; }
png="$(dirname "$home")/history-$edition.png"
rm -f "$png"
run "$script" "$danish; s|@PNG@|$png|" --screenWidth=390 --screenHeight=844 --screenScale=3

mine="$(say 'tap "Mitt innhold"')"
# The programme heard, with the pause icon while it plays on; nothing
# downloaded yet.
check "$mine" 1 'HistoryListTableViewCell .* label "Samtalerommet'
check "$mine" 1 'image "icon_pause_.png"'
check "$mine" 1 "$(say 'Ingen nedlastinger ennå')"
# Its progress: the arc of the row's play button is drawn to beyond two
# o'clock (the programme was moved on to about a quarter of its length),
# and not yet at nine. The arc's place comes from the screen as printed.
arc=$(screen "$mine" 1 | awk '
    /^ *\[/ {
        match($0, /\[[0-9.]+\]/); path = substr($0, RSTART + 1, RLENGTH - 2); rest = substr($0, RSTART + RLENGTH)
        if (match(rest, / -?[0-9.]+,-?[0-9.]+ [0-9.]+x[0-9.]+/)) {
            split(substr(rest, RSTART + 1, RLENGTH - 1), f, /[, x]/); X[path] = f[1]; Y[path] = f[2]
        }
        OX[path] = 0; OY[path] = 0
        if (match(rest, /offset -?[0-9.]+,-?[0-9.]+/)) {
            split(substr(rest, RSTART + 7, RLENGTH - 7), o, ","); OX[path] = o[1]; OY[path] = o[2]
        }
        if (index($0, "id \"historyProgress\"")) found = path
    }
    END {
        n = split(found, parts, "."); p = ""; x = 0; y = 0
        for (i = 1; i <= n; i++) {
            p = (i == 1) ? parts[1] : p "." parts[i]; x += X[p]; y += Y[p]
            if (i < n) { x -= OX[p]; y -= OY[p] }
        }
        if (found != "") printf "%d %d\n", (x + 22) * 3, (y + 22) * 3
    }')
[ -n "$arc" ] || { echo "FAILED: no progress arc on the history row"; exit 1; }
cx=${arc% *}; cy=${arc#* }
echo "$out" | grep -q "^Wrote $png (1170x2532 pixels)" || { echo "FAILED: no picture of the list written"; exit 1; }
"$probe" "$png" 1170x2532 "$((cx + 49)),$((cy - 28))=ffffff" || { echo "FAILED: the row shows no progress at two o'clock"; exit 1; }
if "$probe" "$png" 1170x2532 "$((cx - 57)),$cy=ffffff" 2>/dev/null; then echo "FAILED: the row's arc is drawn round to nine o'clock"; exit 1; fi

# The row's play pauses the programme at once; the second tap plays it
# again through its full-screen player, from where it was left.
play="$(say 'tap "Spill Samtalerommet"')"
check "$play" 1 'image "icon_play_.png"'
check "wait until close 10" 2 "(FullscreenPlayerOnDemandViewController)"
clock=$(screen "wait 5" 1 | sed -n 's|.*"\([ 0-9:]*\)" label .* id "elapsed".*|\1|p' | head -1)
case "$clock" in
    *2[3-7]:[0-5][0-9]) ;;
    *) echo "FAILED: played again from \"$clock\", not from about 25 minutes in"; exit 1 ;;
esac
# The download slides in with its delete button, which asks, and the row
# gives way to the status row again.
check "wait idle 60" 1 "$(say 'label "Slett Eventyrstund"')"
check "wait idle 60" 1 'YoxLabelRegular .* "Episode 335"'
check "$(say 'tap "Slett Eventyrstund"')" 1 "$(say '"Vil du slette Eventyrstund')"
check "$(say 'press Slett')" 1 "$(say 'Ingen nedlastinger ennå')"
echo "The history list showed the programme with its progress, played it again and deleted the download."
