#!/bin/sh
# Runs the mini-player console script on a content service of its own and
# checks the bar after each step:
# usage: mini-player.sh <application> <content service> <edition> <script> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; home="$5"
. "$(dirname "$0")/console-on-service.sh"

# The script names the first edition's channel and texts; the other edition
# starts its own channel and reads Danish.
if [ "$edition" = yox ]; then channel="Yox 2"; close="Lukk spilleren"; play="Spill"
else channel="Kalo 2"; close="Luk afspilleren"; play="Afspil"; fi
run "$script" "s/Yox 2/$channel/g; s/Lukk spilleren/$close/g"

bar='\[0\.0\.1\] PlayerContainer 0,784 390x60'
# Closed, the player leaves the bar on the screen with the programme and
# the pause button of a channel that plays.
check "wait 2" 2 "$bar" "(FullscreenPlayerChannelViewController)"
check "wait 2" 2 'image "icon_pauseFilled_dark'
check "wait 2" 2 '\[0\.0\.1\.0\.3\] Button 330,0 60x60 label "Pause"'
# The bar's button pauses, and plays again.
check "wait 1" 1 'image "icon_playFilled_dark'
check "wait 1" 1 "\[0\.0\.1\.0\.3\] Button 330,0 60x60 label \"$play "
check "wait 2" 3 'image "icon_pauseFilled_dark'
echo "The bar showed $channel playing, paused it and played it again."

# With VoiceOver, on a home of its own, the bar's element opens the
# full-screen player again.
home="$home-voiceover"; rm -rf "$home"
if [ "$edition" = yox ]; then element="Radiospiller"; else element="Radioafspiller"; fi
run "$(dirname "$script")/mini-player-voiceover.script" \
    "s/Yox 2/$channel/g; s/Lukk spilleren/$close/g; s/Radiospiller/$element/g" --voiceOver=1
check "wait 2" 2 "$bar" "(FullscreenPlayerChannelViewController)"
check "wait 2" 3 "(FullscreenPlayerChannelViewController)"
echo "With VoiceOver the bar's \"$element\" opened the full-screen player."
