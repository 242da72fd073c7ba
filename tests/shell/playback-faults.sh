#!/bin/sh
# Runs the playback-fault console scripts on a content service of its own,
# with faults laid on the channel's segments, and checks what the console
# printed: usage: playback-faults.sh <application> <content service>
#   <edition> <script with one bad segment> <script with only bad segments> <home>
app="$1"; service="$2"; edition="$3"; one_bad="$4"; all_bad="$5"; home="$6"
. "$(dirname "$0")/console-on-service.sh"

if [ "$edition" = yox ]; then channel="Yox 2"; close="Lukk spilleren"; play="Spill"
else channel="Kalo 2"; close="Luk afspilleren"; play="Afspil"; fi
names="s/Yox 2/$channel/g; s/Lukk spilleren/$close/g"
segments="/live/$(echo "$channel" | tr -d ' ' | tr 'A-Z' 'a-z')/*.mp3"
bar='\[0\.0\.1\] PlayerContainer 0,784 390x60'
logged() { echo "$out" | grep -c -- "$1"; }

# One segment cannot be played: the second the player fetches, a few
# seconds ahead of what it plays. It is skipped and the channel plays on.
lay_fault "{\"path\": \"$segments\", \"corrupt\": true, \"after\": 1, \"times\": 1}"
run "$one_bad" "$names" --audio=silent
[ "$(logged 'Media: skipped a segment that cannot be played')" -eq 1 ] || { echo "FAILED: the bad segment was not skipped once"; exit 1; }
[ "$(logged 'error: ')" -eq 0 ] || { echo "FAILED: the channel failed"; exit 1; }
[ "$(logged 'player stopped')" -eq 0 ] || { echo "FAILED: the player stopped"; exit 1; }
laid_faults | grep -q '"faults":\[\]' || { echo "FAILED: the bad segment was never fetched: $(laid_faults)"; exit 1; }
check "wait 10" 1 "$bar"
check "wait 10" 1 '\[0\.0\.1\.0\.3\] Button 330,0 60x60 label "Pause"'
check "wait 10" 1 'image "icon_pauseFilled_dark'
echo "$channel played on past a segment that could not be played."

# Every segment is bad: the first ends the channel as a failed load ends,
# and nothing more is fetched.
home="$home-all-bad"; rm -rf "$home"
lay_fault "{\"path\": \"$segments\", \"corrupt\": true, \"times\": 1000}"
lay_fault "{\"path\": \"$(dirname "$segments")/*.m3u8\", \"delay\": 0.01, \"times\": 1000}"
run "$all_bad" "$names" --audio=silent
[ "$(logged 'error: A segment holds no MPEG audio to decode.')" -eq 1 ] || { echo "FAILED: no failure line"; exit 1; }
[ "$(logged 'player stopped')" -ge 1 ] || { echo "FAILED: the player was not reported stopped"; exit 1; }
check "wait 1" 1 "$bar" "$bar.*covered by"
check "wait 1" 1 "\[0\.0\.1\.0\.3\] Button 330,0 60x60 label \"$play "
check "wait 1" 1 'image "icon_playFilled_dark'
left=$(laid_faults)
echo "$left" | grep -q '"corrupt":true,"path":"[^"]*","times":999' || { echo "FAILED: segments fetched after the first: $left"; exit 1; }
# The master playlist and the variant's at the start; no reloads afterwards.
reads=$((1000 - $(echo "$left" | sed -n 's/.*"delay":0.01,"path":"[^"]*","times":\([0-9]*\).*/\1/p')))
[ "$reads" -le 3 ] || { echo "FAILED: the playlists were read $reads times"; exit 1; }
echo "$channel ended at its first bad segment with the failure line and the play button."
