#!/bin/sh
# Runs the Discover page's console script on a content service of its own,
# whose clock is pinned so that the episodes it shows are known, and checks
# what the console printed after each step and the picture of the page:
# usage: discover.sh <application> <content service> <edition> <script> <picture probe> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; probe="$5"; home="$6"
service_options="--now=2026-12-02T12:10:00+01:00"
. "$(dirname "$0")/console-on-service.sh"

# The second edition reads Danish.
if [ "$edition" = yox ]; then
    danish=""; open="Åpne"
else
    danish="$(sed '/^#/d' "$(dirname "$0")/danish-texts.sed")
        s/Oppdag/Opdag/g; s/Yox 2/Kalo 2/g; s/\"Spill /\"Afspil /g; s/\"Åpne /\"Åbn /g"
    open="Åbn"
fi
say() { if [ -n "$danish" ]; then echo "$1" | sed "$danish"; else echo "$1"; fi; }
png="$(dirname "$home")/discover-$edition.png"
rm -f "$png"
run "$script" "$danish; s|@PNG@|$png|" --screenWidth=390 --screenHeight=844 --screenScale=3

# The page: its first section's title in capitals over episode tiles with
# their series bar, title, duration and ring; the looked-up section below
# it loaded in place.
check "wait 2" 1 'YoxLabelBold 20,32 350x17 "NYTT DENNE UKA"'
check "wait 2" 1 "GoToSeriesView 0,0 300x40 label \"$open Kunstloftet\""
check "wait 2" 1 'YoxLabelSemiBold 20,177.8 234x20 "Ny i Norge"'
check "wait 2" 1 'YoxLabelRegular .* "3t 9s"'
check "wait 2" 1 'ProgressRingView .* ring 0 of 1'
check "wait 2" 1 'YoxLabelBold 20,32 350x17 "ANBEFALT FOR DEG"'
# Scrolled down, the later sections: podcasts and the looked-up series.
check "scroll DiscoverTable 0 -900" 1 '"PODKASTER"'
check "wait 2" 3 "DiscoverSeriesCollectionViewCell"
# Scrolled back up, the first row's strip starts at its first tile again.
screen "wait 2" 4 | grep -m1 "GoToSeriesView" | grep -q "label \"$open Kunstloftet\"" ||
    { echo "FAILED: after scrolling back the first strip does not start at its first tile"; exit 1; }
# A tap on the episode's body plays it through its full-screen player.
check "wait until close 10" 1 "(FullscreenPlayerOnDemandViewController)"
echo "$out" | grep -q "Playing http://127.0.0.1:$port/" || { echo "FAILED: the episode was not played"; exit 1; }
# A tap on another tile's series bar opens that series' page.
check "wait 2" 5 "(SeriesPageViewController)"
# The podcast's page, scrolled to its end: the second page's episodes follow
# the first page's, down to the oldest.
check "wait idle 10" 1 "(SeriesPageViewController)"
check "wait idle 10" 1 '"Episode 18"'
check "wait 2" 7 '"Episode 1"'

# The picture: 390 x 844 points at scale 3, the page's grey behind the
# first row's title and a white series bar.
echo "$out" | grep -q "^Wrote $png (1170x2532 pixels)" || { echo "FAILED: no picture of the page written"; exit 1; }
"$probe" "$png" 1170x2532 "30,840=ebebeb" "600,565=ffffff" || { echo "FAILED: the page's picture is not as drawn"; exit 1; }
echo "The Discover page showed its sections, played an episode from a tile, opened a series from another and paged a podcast to its oldest episode."
