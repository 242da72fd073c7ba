#!/bin/sh
# Runs the live-player console script on a content service of its own,
# checks what the console printed after each step and the picture it wrote:
# usage: live-player.sh <application> <content service> <edition> <script> <picture probe> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; probe="$5"; home="$6"
. "$(dirname "$0")/console-on-service.sh"

# The script names the first edition's channel; the other edition starts its own.
if [ "$edition" = yox ]; then channel="Yox 2"; else channel="Kalo 2"; fi
png="$(dirname "$home")/live-player-$edition.png"
rm -f "$png"
run "$script" "s/Yox 2/$channel/g; s|@PNG@|$png|" --screenWidth=390 --screenHeight=844 --screenScale=3

# The bar lies at the foot of the front page before the tap.
check "wait until \"Start $channel direkte\" 10" 1 '\[0\.0\.1\] PlayerContainer 0,784 390x60'
# The tap starts the channel: the full-screen live player opens, and the bar
# has left the screen under it.
check "wait 6" 1 "(FullscreenPlayerChannelViewController)" "PlayerContainer"
stream="live/$(echo "$channel" | tr -d ' ' | tr 'A-Z' 'a-z')/master.m3u8"
echo "$out" | grep -q "Playing http://127.0.0.1:$port/$stream" || { echo "FAILED: the channel's stream was not played"; exit 1; }
# The picture of the player: a phone of 390 x 844 points at scale 3, the
# player's backdrop dark down to its foot, where the bar was.
echo "$out" | grep -q "^Wrote $png (1170x2532 pixels)" || { echo "FAILED: no picture written"; exit 1; }
"$probe" "$png" 1170x2532 585,2000=000000 || { echo "FAILED: the picture is not the live player's"; exit 1; }
# The list button opens the list page below the player's band: the pages
# stand at the second page, and close, clock, play/pause, the list button
# and the route button are in sight, none of them covered by the list.
list=$(screen "wait 2" 1)
echo "$list" | grep -q 'ScrollView 0,250 390x594 offset 0,594 .*id "pages"' || { echo "FAILED: the list button did not open the list page below the band"; exit 1; }
for control in 'id "close"' 'id "clock"' 'id "playPause"' 'k spillelisten" id "playList"' 'id "route"'; do
    line=$(echo "$list" | grep -- "$control")
    [ -n "$line" ] || { echo "FAILED: no $control on the list page"; exit 1; }
    case "$line" in *covered*|*clipped*|*off-screen*) echo "FAILED: on the list page $line"; exit 1 ;; esac
done
# The same button closes it: back on the player page.
check "wait 2" 2 'ScrollView 0,250 390x594 offset 0,0 .*id "pages"'
check "wait 2" 2 'label "Vis spillelisten" id "playList"'
echo "$channel opened the full-screen live player over the bar, kept as a picture; its list button opened and closed the list page."
