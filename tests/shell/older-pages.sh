#!/bin/sh
# Runs the older pages' console script on a content service of its own,
# whose clock is pinned so that the series' seasons and episodes are the
# same at every run, and checks what the console printed after each step:
# usage: older-pages.sh <application> <content service> <edition> <script> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; home="$5"
service_options="--now=2026-12-02T12:00:00+01:00"
. "$(dirname "$0")/console-on-service.sh"

if [ "$edition" = yox ]; then
    danish=""
else
    danish="$(sed '/^#/d' "$(dirname "$0")/danish-texts.sed")
        s/Yox 2/Kalo 2/g; s/\"SISTE\"/\"SENESTE\"/g"
fi
say() { if [ -n "$danish" ]; then echo "$1" | sed "$danish"; else echo "$1"; fi; }
run "$script" "$danish" --screenWidth=390 --screenHeight=844 --screenScale=3

# The index points, each with its start, the first at the programme's start.
check "wait until programPage 10" 1 'TableViewCell 0,0 390x70 label ".*, 00:00"'
check "wait until programPage 10" 1 'TableViewCell 0,70 390x70 label ".*, [0-9]*:[0-9][0-9]"'
# The tapped point plays: its pause icon, and the mini-player's.
check "wait 4" 1 '\[0.0.0.1.0.0.1.1.0.0.2\] ImageView .* image "icon_pause_dark.png"'
check "wait 4" 1 'image "icon_pauseFilled_dark.png"'
# Back: the seasons list, the latest season first.
check "wait until seasonsPage 10" 1 "$(say 'SeasonTabButtonView 0,0 95x50 label "SISTE"')"
# The third tab pages to its season's table.
check 'tap "OKTOBER"' 1 '\[0.0.0.1.0.1.2.0\] SeriesEpisodeTableViewCell 0,0 390x70$'
check 'tap "OKTOBER"' 1 '\[0.0.0.1.0.1.2.0.0.4\] Button .* image "iconDownloadArrowBlack"'
# The row's download runs to its end: the button turns to the bin.
check "wait idle 60" 1 '\[0.0.0.1.0.1.2.0.0.4\] Button .* image "iconDelete"'
echo "The older programme page listed and played its index points, and the seasons list paged and downloaded."
