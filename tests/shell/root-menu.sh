#!/bin/sh
# Runs the side-menu console script and checks the screen the console
# prints after each step: usage: root-menu.sh <application> <script> <home>
app="$1"; script="$2"; home="$3"
rm -rf "$home"
out=$("$app" --script="$script" --home="$home" 2>&1)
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
    shown=$(screen "$1" "$2")
    echo "$shown" | grep -q -- "$3" || { echo "FAILED: after \"$1\" ($2) no \"$3\" on the screen"; exit 1; }
    if [ -n "$4" ] && echo "$shown" | grep -q -- "$4"; then echo "FAILED: after \"$1\" ($2) still \"$4\""; exit 1; fi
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
