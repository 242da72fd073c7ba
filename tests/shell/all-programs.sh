#!/bin/sh
# Runs the all-programmes and programme-link console scripts on a content
# service of their own, checks what the console printed after each step and
# the picture of the A-to-Z list:
# usage: all-programs.sh <application> <content service> <edition> <list script> <link script> <picture probe> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; linkScript="$5"; probe="$6"; home="$7"
# The service's clock is pinned: at some hours of its day the mini-player
# shows a programme of the list ("Bokhylla"), and a tap on that name would
# find two views.
service_options="--now=2026-12-02T12:00:00+01:00"
. "$(dirname "$0")/console-on-service.sh"

# The second edition shows its texts in Danish and has no channel choices.
if [ "$edition" = yox ]; then
    search="Søk"; menu="Meny"; choose="Velg kategori. Nå valgt"; about="OM EPISODEN"; close="Lukk"
else
    search="Søg"; menu="Menu"; choose="Vælg kategori. Valgt nu"; about="OM AFSNITTET"; close="Luk"
fi
png="$(dirname "$home")/all-programs-$edition.png"
rm -f "$png"
run "$script" "s/Søk/$search/g; s/Meny/$menu/g; s/Velg kategori. Nå valgt/$choose/g; s|@PNG@|$png|" \
    --screenWidth=390 --screenHeight=844 --screenScale=3

# The list under the menu's choice: its title names all categories, the
# letters stand as section headers and down the side index, and each series
# has its row of 170 points.
check 'wait 1' 1 "(AllProgramsTableViewController)" "(FrontPageViewController)"
check 'wait 1' 1 'SelectCategoryTitleView .*'
check 'wait 1' 1 'YoxLabelSemiBold .* "Alle kategorier"'
check 'wait 1' 1 'YoxLabelSemiBold 20,5 .* "B" traits header'
check 'wait 1' 1 'TableViewIndex .* 15x'
check 'wait 1' 1 'Label .* "R" id "index R"'
check 'wait 1' 1 'TableViewCell 0,40 390x170 label "Barnemorgen$'
echo "$out" | grep -q "^Wrote $png (1170x2532 pixels)" || { echo "FAILED: no picture written"; exit 1; }
# The picture: the bar's white at the top, the dark band of the first
# letter under it, the side index's dark grey beside the rows, and the
# white of the mini-player at the foot.
"$probe" "$png" 1170x2532 585,20=ffffff 600,270=2b2b2e 1160,330=333335 585,2450=ffffff \
    || { echo "FAILED: the picture is not the A-to-Z list"; exit 1; }
# The side index brings R to the top.
check 'wait 2' 1 'YoxLabelSemiBold 20,5 .* "R" traits header'
check 'wait 2' 1 'label "Rundt i landet$'
# The picker lists all categories in bold first, then the service's; the
# first edition's channels follow the divider, the second has none.
check 'wait 1' 2 "(SelectCategoryViewController)"
check 'wait 1' 2 'Button 0,0 390x50 label "Alle kategorier" traits button,selected'
check 'wait 1' 2 'Button 0,0 390x50 label "Kultur" traits button$'
if [ "$edition" = yox ]; then
    check 'wait 1' 2 'Button 0,0 390x50 label "Yox 1" traits button$'
else
    check 'wait 1' 2 "(SelectCategoryViewController)" 'label "Yox 1"'
fi
# The choice reloads the list under its name, and a series opens its page.
check 'wait until "Bokhylla" 10' 1 'YoxLabelSemiBold .* "Kultur"' "(SelectCategoryViewController)"
check 'wait 1' 3 'label "Bokhylla$' 'label "Barnemorgen$'
check 'tap Bokhylla' 1 '.'
check 'wait 1' 4 "(SeriesPageViewController)"
echo "All programmes showed the A-to-Z list, jumped to R and showed Kultur; the series opened."

# A programme link: yesterday's talk programme at 11:30 on the main channel.
programme="SAMT$(date -d yesterday +%Y%m%d)1130"
run "$linkScript" "s/Søk/$search/g; s/@PROGRAMME@/$programme/g; s/^tap Lukk$/tap $close/" \
    --screenWidth=390 --screenHeight=844 --screenScale=3
check 'wait 1' 1 "(ProgramDetailsViewController)"
check 'wait 1' 1 'YoxLabelSemiBold 20,68 .* "Samtalerommet"'
check 'wait 1' 1 "ProgramInfoButtonView 0,132 195x44"
check 'wait 1' 1 "YoxLabelSemiBold .* \"$about\""
check 'wait 1' 1 'View 0,171 195x5'
check 'wait 1' 1 '\. Lange samtaler med mennesker som har noe på hjertet\. Med Eirik Bakke\.'
# The contributors tab scrolls the pages and moves the marker to its half.
check 'wait 1' 2 'View 195,171 195x5'
check 'wait 1' 2 '"Programleder: Eirik Bakke'
check 'wait 1' 3 '.' "(ProgramDetailsViewController)"
echo "The programme link opened its details page, the contributors tab moved the marker and the page closed."
