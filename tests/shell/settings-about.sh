#!/bin/sh
# Runs the settings-and-about console script, then the application once more
# on the same home, and checks the screen the console prints after each
# step: usage: settings-about.sh <application> <script> <script again> <home> [yox|kalo]
app="$1"; script="$2"; again="$3"; home="$4"; edition="${5:-yox}"
# The second edition shows its texts in Danish.
texts() { if [ "$edition" = kalo ]; then sed -f "$(dirname "$0")/danish-texts.sed"; else cat; fi; }
rm -rf "$home" "$home.script"
run() {
    texts <"$1" >"$home.script"
    out=$("$app" --script="$home.script" --home="$home" 2>&1)
    rc=$?
    echo "$out"
    [ $rc -eq 0 ] || { echo "FAILED: the application ended with $rc"; exit 1; }
}

# The screen printed after the n-th command line that reads so.
screen() {
    echo "$out" | awk -v cmd="$1" -v n="$2" '
        /^> / { if (found) exit; if ($0 == "> " cmd && ++seen == n) found = 1; next }
        found { print }'
}
check() {  # step, occurrence, what must show, what must not
    step=$(echo "$1" | texts); must=$(echo "$3" | texts); mustNot=$(echo "$4" | texts)
    shown=$(screen "$step" "$2")
    echo "$shown" | grep -q -- "$must" || { echo "FAILED: after \"$step\" ($2) no \"$must\" on the screen"; exit 1; }
    if [ -n "$mustNot" ] && echo "$shown" | grep -q -- "$mustNot"; then echo "FAILED: after \"$step\" ($2) still \"$mustNot\""; exit 1; fi
}

run "$script"
check "tap Innstillinger" 1 "(SettingsViewController)"
check "tap Innstillinger" 1 'id "largerFonts" \[off\]'
check "tap Innstillinger" 1 'label "Automatisk, valgt lydkvalitet"'
check "tap Innstillinger" 1 '"Slett alt nedlastet innhold (0 MB)"'
check "tap largerFonts" 1 'id "largerFonts" \[on\]'
check 'tap "Velg lydkvalitet Høyest"' 1 'label "Høyest, valgt lydkvalitet"' 'label "Automatisk, valgt lydkvalitet"'
check 'tap "Om appen"' 1 "(AboutViewController)" "(SettingsViewController)"
check 'tap "Om appen"' 1 '"Versjon: 1.0.0 (1)"'
check 'tap "Om appen"' 1 '"Programvare fra andre"'
check 'tap "Om appen"' 1 '"OpenSSL"'
echo "$out" | grep -q "Opened outside the application: https://skjema.yox.example/radio/tilbakemelding?" ||
    { echo "FAILED: the feedback form did not open"; exit 1; }
check 'hold "Versjon: 1.0.0 (1)"' 1 "(SelectAPIVC)"
check 'hold "Versjon: 1.0.0 (1)"' 1 '"Tjeneradresse"'

# The choices are kept: the next launch shows them.
run "$again"
check "tap Innstillinger" 1 'id "largerFonts" \[on\]'
check "tap Innstillinger" 1 'label "Høyest, valgt lydkvalitet"'
echo "The settings and about screens were reached and the choices kept."
