#!/bin/sh
# Runs the front-page console scripts on a content service of their own and
# checks what the console printed after each step:
# usage: front-page.sh <application> <content service> <edition> <script> <second script> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; again="$5"; home="$6"
. "$(dirname "$0")/console-on-service.sh"

# The second edition shows its texts in Danish.
if [ "$edition" = yox ]; then second="Yox 2"; discover="Oppdag"; else second="Kalo 2"; discover="Opdag"; fi
# The scripts name the first edition's channel; the other edition starts its own.
edition_script="$(dirname "$home")/front-page-$edition.script"
sed "s/Yox 2/$second/g; s/Oppdag/$discover/g" "$script" >"$edition_script"

out=$("$app" --script="$edition_script" --home="$home" --contentPort="$port" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "FAILED: the application ended with $rc"; exit 1; }

# The three segments, the cards with their times, arcs, logos and play
# buttons, and the district row of the main channel.
check "wait 2" 1 'YoxLabelSemiBold .* "Direkte"'
check "wait 2" 1 'YoxLabelSemiBold .* "Mitt innhold"\|YoxLabelSemiBold .* "Mit indhold"'
check "wait 2" 1 'YoxLabelSemiBold .* "Oppdag"\|YoxLabelSemiBold .* "Opdag"'
check "wait 2" 1 "ChannelListTableViewCell .* label \"$second direkte\. "
check "wait 2" 1 'YoxLabelRegular .* "[0-2][0-9]:[0-5][0-9] - [0-2][0-9]:[0-5][0-9]"'
check "wait 2" 1 "Button .* label \"Start $second direkte\""
check "wait 2" 1 "Button .* label \"\(Velg distriktskanal\|Vælg regional kanal\) hos"
check "wait 2" 1 'ImageView 16,86 64x64 image 44x44'
check "wait 2" 1 'image "icon_play_'
# The Discover page, then a swipe back to my content and a tap back to the live channels.
check "tap $discover" 1 'ScrollView .* offset 780,0 .* id "frontPagePages"'
check 'swipe "NYTT DENNE UKA" right' 1 'ScrollView .* offset 390,0 .* id "frontPagePages"'
check "tap Direkte" 1 'ScrollView .* offset 0,0 .* id "frontPagePages"'
# The tap starts the channel: the cover and the full-screen player come,
# and the player plays its stream.
check "wait 4" 1 "(FullscreenPlayerChannelViewController)"
echo "$out" | grep -q "Playing http://127.0.0.1:$port/live/$(echo "$second" | tr -d ' ' | tr 'A-Z' 'a-z')/master.m3u8" ||
    { echo "FAILED: the channel's stream was not played"; exit 1; }
echo "$out" | grep -q "player started" || { echo "FAILED: the player did not start"; exit 1; }

# Again on the same home: the channel played last is the first row.
out=$("$app" --script="$again" --home="$home" --contentPort="$port" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "FAILED: the second run ended with $rc"; exit 1; }
first=$(echo "$out" | grep -m1 "ChannelListTableViewCell 0,0 ")
echo "$first" | grep -q "label \"$second direkte\." || { echo "FAILED: \"$second\" is not the first row: $first"; exit 1; }
echo "The front page showed its cards, changed page and played $second, first in the list next time."
