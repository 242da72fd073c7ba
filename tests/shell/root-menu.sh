#!/bin/sh
# Runs the side-menu console script and checks the screen the console
# prints after each step: usage: root-menu.sh <application> <script> <home> [yox|kalo]
app="$1"; script="$2"; home="$3"; edition="${4:-yox}"
# The second edition shows its texts in Danish.
texts() { if [ "$edition" = kalo ]; then sed -f "$(dirname "$0")/danish-texts.sed"; else cat; fi; }
rm -rf "$home" "$home.script"
texts <"$script" >"$home.script"
out=$("$app" --script="$home.script" --home="$home" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "FAILED: the application ended with $rc"; exit 1; }

# The screen printed after the n-th command line that reads so (the first
# screen, before any command, is step 0).
screen() {
    echo "$out" | awk -v cmd="$1" -v n="$2" '
        /^> / { if (found) exit; if ($0 == "> " cmd && ++seen == n) found = 1; next }
        found || (cmd == "" && !started) { print }
        /^\[0\] / { started = 1 }'
}
check() {  # step, occurrence, what must show, what must not
    step=$(echo "$1" | texts); must=$(echo "$3" | texts); mustNot=$(echo "$4" | texts)
    shown=$(screen "$step" "$2")
    echo "$shown" | grep -q -- "$must" || { echo "FAILED: after \"$step\" ($2) no \"$must\" on the screen"; exit 1; }
    if [ -n "$mustNot" ] && echo "$shown" | grep -q -- "$mustNot"; then echo "FAILED: after \"$step\" ($2) still \"$mustNot\""; exit 1; fi
}
menuOpen='\[0.0.0\] ScrollView 0,0 [0-9x]* offset 0,0'
menuClosed='\[0.0.0\] ScrollView 0,0 [0-9x]* offset 270,0'

check "tap Meny" 1 "$menuOpen"
check "tap Innstillinger" 1 "(SettingsViewController)" "(FrontPageViewController)"
check "tap Innstillinger" 1 "$menuClosed"
check "tap Meny" 2 "$menuOpen"
check 'tap "Alle programmer"' 1 "(AllProgramsTableViewController)" "(SettingsViewController)"
check 'tap "Om appen"' 1 "(AboutViewController)" "(AllProgramsTableViewController)"
check 'tap "Gi tilbakemelding"' 1 "$menuOpen"
check 'tap "Gi tilbakemelding"' 1 "(AboutViewController)"
echo "$out" | grep -q "Opened outside the application: http" || { echo "FAILED: the feedback link did not open"; exit 1; }
check "tap Forside" 1 "(FrontPageViewController)" "(AboutViewController)"
check "tap Forside" 1 "$menuClosed"
echo "The side menu chose each entry."
