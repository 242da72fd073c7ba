#!/bin/sh
# Runs the search console script on a content service of its own, checks
# what the console printed after each step and the picture it wrote:
# usage: search.sh <application> <content service> <edition> <script> <picture probe> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; probe="$5"; home="$6"
. "$(dirname "$0")/console-on-service.sh"

# The second edition shows its texts in Danish.
if [ "$edition" = yox ]; then search="Søk"; close="Lukk"; else search="Søg"; close="Luk"; fi
png="$(dirname "$home")/search-$edition.png"
rm -f "$png"
run "$script" "s/Søk/$search/g; s|@PNG@|$png|" --screenWidth=390 --screenHeight=844 --screenScale=3

# The search screen slides in over the front page, the field takes the
# keyboard and the close button stands beside it.
check "wait 1" 1 "(SearchViewController)" "(FrontPageViewController)"
check "wait 1" 1 "TextField .* placeholder \"$search\""
check "wait 1" 1 "YoxButtonSemiBold .* 70x44 \"$close\""
check "type $search Rundt" 1 "TextField .* \"Rundt\""
# The hits: the series first, each with its highlighted description, then
# the episodes that can be played, with their play buttons.
check "wait 1" 2 'SearchTableCell 0,0 390x170'
check "wait 1" 2 'YoxLabelSemiBold .* "Rundt i landet"'
check "wait 1" 2 'SearchDescriptionCell .* 390x80'
check "wait 1" 2 'YoxLabelRegular .* "Gjester, debatt og kultur rundt kveldsbordet."'
check "wait 1" 2 'image "icon_accessory_white_"'
check "wait 1" 2 'SearchHitFooterCell .* 390x36'
echo "$out" | grep -q "^Wrote $png (1170x2532 pixels)" || { echo "FAILED: no picture written"; exit 1; }
# The picture: the white bar with the field's grey at the top, the first
# hit's picture dimmed under its title, and the light row of its
# description below it.
"$probe" "$png" 1170x2532 1150,30=ffffff 600,150=eeebe7 1150,930=f5f3f0 || { echo "FAILED: the picture is not the search results"; exit 1; }
# The series hit opens the series page.
check 'tap "Rundt i landet"' 1 "(SeriesPageViewController)" "(SearchViewController)"
echo "Search found Rundt i landet, was kept as a picture and opened the series."
