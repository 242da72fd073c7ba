#!/bin/sh
# Runs the radio-guide console script on a content service of its own and
# checks what the console printed after each step:
# usage: radio-guide.sh <application> <content service> <edition> <script> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; home="$5"
. "$(dirname "$0")/console-on-service.sh"

# The script names the first edition's channel; the other edition opens its own.
if [ "$edition" = yox ]; then channel="Yox 2"; else channel="Kalo 2"; fi
run "$script" "s/Yox 2/$channel/g"

# Today's guide of the channel: the day buttons around "I dag", and one row on air.
opened="tap \"radio guide for $channel\""
check "$opened" 1 "(RadioGuideTableViewController)" "(FrontPageViewController)"
check "$opened" 1 'YoxLabelSemiBold .* "I dag"'
check "$opened" 1 'Button .* label "I går"'
check "$opened" 1 'Button .* label "I morgen"'
[ "$(screen "wait until radioguide.play.onair 10" 1 | grep -c 'id "radioguide.play.onair"')" -eq 1 ] ||
    { echo "FAILED: today's guide has not one row on air"; exit 1; }
# Yesterday: the day before is named by its date, the next button is today's,
# and no row is on air.
back='wait until "Radioguide for I dag" 10'
check "$back" 1 'YoxLabelSemiBold .* "I går"' 'id "radioguide.play.onair"'
check "$back" 1 'Button .* label "Radio guide for [^ ]* [0-3][0-9]\.[01][0-9]"'
check "$back" 1 'YoxLabelRegular .* "I dag"'
# Today again, with its row on air.
check "tap \"Radioguide for I dag\"" 1 'YoxLabelSemiBold .* "I dag"' 'YoxLabelSemiBold .* "I går"'
check "wait until radioguide.play.onair 10" 2 'Button .* label "I morgen"'
# The row's play button starts the channel live; the cover and the
# full-screen player come over the guide.
check "wait 6" 1 "(FullscreenPlayerChannelViewController)"
check "wait 6" 1 "(RadioGuideTableViewController)"
stream="live/$(echo "$channel" | tr -d ' ' | tr 'A-Z' 'a-z')/master.m3u8"
echo "$out" | grep -q "Playing http://127.0.0.1:$port/$stream" || { echo "FAILED: the channel's stream was not played"; exit 1; }
echo "The guide of $channel changed day and played the programme on air."
