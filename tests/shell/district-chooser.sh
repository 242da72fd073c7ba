#!/bin/sh
# Runs the district-chooser console scripts on a content service of their
# own and checks what the console printed after each step:
# usage: district-chooser.sh <application> <content service> <edition> <script> <second script> <home>
app="$1"; service="$2"; edition="$3"; script="$4"; again="$5"; home="$6"
. "$(dirname "$0")/console-on-service.sh"

# The scripts name the first edition's main channel and districts; the
# other edition chooses among its own.
if [ "$edition" = yox ]; then names=""
else names="s/Velg distriktskanal hos Yox\. Nå valgt:/Vælg regional kanal hos Kalo. Valgt nu:/g; s/hos Yox\./hos Kalo./g; s/Yox én Østlandet/Kalo fire Fyn/g; s/Yox én Vestland/Kalo fire København/g
    s/Yox 1 Østlandet/Kalo 4 Fyn/g; s/Yox 1 Vestland/Kalo 4 København/g; s/Yox 1 /Kalo 4 /g; s/Yox én/Kalo fire/g; s/Lukk/Luk/g"
fi
# The checks, written with the first edition's names too.
c() { check "$(echo "$1" | sed "$names")" "$2" "$(echo "$3" | sed "$names")" "$(echo "$4" | sed "$names")"; }
open='tap "Velg distriktskanal hos Yox. Nå valgt: Yox én Østlandet"'
chosen='wait until "Velg distriktskanal hos Yox. Nå valgt: Yox én Vestland" 10'

run "$script" "$names"
# The chooser lists the districts, the one in use in bold, with its close button.
c "$open" 1 "(SelectDistrictChannelViewController)"
c "$open" 1 'YoxLabelBold .* "Yox 1 Østlandet"'
c "$open" 1 'Button .* label "Yox 1 Vestland"'
c "$open" 1 'YoxButtonSemiBold .* "Lukk"'
# The choice closes the chooser; the card names the district on its row,
# its play button and its programme.
c "$chosen" 1 'Button .* label "Velg distriktskanal hos Yox. Nå valgt: Yox én Vestland"' "(SelectDistrictChannelViewController)"
c "$chosen" 1 'YoxLabelSemiBold .* "Yox 1 Vestland"' "Nå valgt: Yox én Østlandet"
c "$chosen" 1 'Button .* label "Start Yox én Vestland direkte"'
c "$chosen" 1 'ChannelListTableViewCell .* label "Yox 1 direkte\. .* Yox én Vestland'

# Again on the same home: the card and the chooser keep the choice, and
# the chooser's close button closes it.
run "$again" "$names"
c "$chosen" 1 'Button .* label "Velg distriktskanal hos Yox. Nå valgt: Yox én Vestland"' "Nå valgt: Yox én Østlandet"
c "wait until Lukk 10" 1 'YoxLabelBold .* "Yox 1 Vestland"' 'YoxLabelBold .* "Yox 1 Østlandet"'
c "$chosen" 2 'YoxLabelSemiBold .* "Yox 1 Vestland"' "(SelectDistrictChannelViewController)"
echo "The district chooser set $(echo "Yox 1 Vestland" | sed "$names") on the card, kept on the next launch."
