#!/bin/sh
# Runs the series page's console script on a content service of its own,
# checks what the console printed after each step and the picture it wrote
# of the page:
# usage: series-page.sh <application> <content service> <edition> <script> <picture probe> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; probe="$5"; home="$6"
. "$(dirname "$0")/console-on-service.sh"

# The second edition reads Danish.
if [ "$edition" = yox ]; then
    danish=""
else
    danish="$(sed '/^#/d' "$(dirname "$0")/danish-texts.sed")
        s/Mitt innhold/Mit indhold/g; s/Last ned episoden/Download episoden/g; s/Tilbake/Tilbage/g
        s/Slett Rundt i landet/Slet Rundt i landet/g"
fi
say() { if [ -n "$danish" ]; then echo "$1" | sed "$danish"; else echo "$1"; fi; }
png="$(dirname "$home")/series-page-$edition.png"
rm -f "$png"
run "$script" "$danish; s|@PNG@|$png|" --screenWidth=375 --screenHeight=667 --screenScale=2

# The series page opens over the search with its picture, its title and
# description, and its seasons newest first, December picked.
check 'tap "Rundt i landet"' 1 "(SeriesPageViewController)" "(SearchViewController)"
opened="$(say 'wait until "Desember" 10')"
check "$opened" 1 'StickyHeaderView 0,0 375x210.5'
check "$opened" 1 'YoxLabelBold .* "Rundt i landet"'
check "$opened" 1 "$(say 'SegmentView 0,0 [0-9.]*x50 label "Desember"')"
check "$opened" 1 'Button 3,30 40x40 image "icon_back_white_no_shadow"'
# November's title is picked and its episodes slide in, those of late
# November first.
check "wait 2" 1 'YoxLabelSemiBold [0-9.,]* [0-9.x]* "November"$'
check "wait 2" 1 '"30.11.2026 • '
# The open row shows the episode's description and its download button.
expand='tap 0.0.0.1.0.0.3.0.1.0.0.1'
check "$expand" 1 "$(say 'label "Last ned episoden"')"
check "$expand" 1 'ExpandCollapseArrow .* label "Vis mindre om episoden"'
echo "$out" | grep -q "^Wrote $png (750x1334 pixels)" || { echo "FAILED: no picture of the series page written"; exit 1; }
# The picture: the white back arrow on the series picture, the black bar
# under November, the open row's light grey and the white of the headers.
"$probe" "$png" 750x1334 37,100=ffffff 300,738=000000 100,1000=f6f6f6 700,500=ffffff ||
    { echo "FAILED: the picture is not the series page on its November season"; exit 1; }
# The episode plays in the full-screen player; back on the page its row
# shows the play indicator.
check 'wait until close 10' 1 "(FullscreenPlayerOnDemandViewController)"
check 'tap close' 1 'PlayPauseIndicatorView'
# The download ends: the row shows it offline, the history page lists it
# with its delete button, and the settings count its size.
check "wait idle 60" 1 '"Offline"$'
check "$(say 'tap "Mitt innhold"')" 1 "$(say 'label "Slett Rundt i landet"')"
size=$(screen "$(say 'tap Innstillinger')" 1 | sed -n 's/.*innhold (\([0-9]*\) MB)".*/\1/p; s/.*indhold (\([0-9]*\) MB)".*/\1/p' | head -1)
[ -n "$size" ] && [ "$size" -gt 0 ] || { echo "FAILED: the settings count no downloads (\"$size\" MB)"; exit 1; }
echo "The series page changed season, opened, played and downloaded an episode, found in the history and the settings."
