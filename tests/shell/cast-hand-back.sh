#!/bin/sh
# Runs the cast hand-back console script on a content service of its own
# and checks the bar once the session has ended during an on-demand item:
# usage: cast-hand-back.sh <application> <content service> <script> <home>
app="$1"; service="$2"; script="$3"; home="$4"; edition=yox
. "$(dirname "$0")/console-on-service.sh"

# Any request for the live elements of no channel is counted by this fault.
lay_fault '{"path": "/channels//*", "status": 404, "times": 1000}'
run "$script" "" --audio=silent
echo "$out" | grep -q "Session with \"Stue\"\|The Casting session has ended." || { echo "FAILED: no cast session ended"; exit 1; }
# The bar still names the programme and its chapter after the hand-back.
check "wait 10" 1 '\[0\.0\.1\.0\.[0-9]*\] YoxLabelSemiBold 97,[0-9]* [0-9x]* "Samtalerommet"'
check "wait 10" 1 '\[0\.0\.1\.0\.[0-9]*\] YoxLabelRegular 97,[0-9]* [0-9x]* "[^"]'
laid_faults | grep -q '"times":1000' || { echo "FAILED: live elements were asked for without a channel: $(laid_faults)"; exit 1; }
echo "The bar kept the programme after the cast session ended, and no live elements were asked for."
