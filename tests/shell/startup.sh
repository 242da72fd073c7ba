#!/bin/sh
# Starts the content service, runs the start-up console scripts against it
# (one with the network, one that starts without it) and checks what the
# console prints: usage: startup.sh <application> <content service>
#   <script> <offline script> <home> <yox|kalo>
app="$1"; service="$2"; script="$3"; offline="$4"; home="$5"; edition="$6"
channel=yox1
[ "$edition" = kalo ] && channel=kalo2
# The second edition shows its texts in Danish.
texts() { if [ "$edition" = kalo ]; then sed -f "$(dirname "$0")/danish-texts.sed"; else cat; fi; }

rm -rf "$home" "$home".*
. "$(dirname "$0")/../support/content-service.sh"
start_content_service "$edition" "$home.service.log"

run() {  # script, further arguments
    sed "s/@CHANNEL@/$channel/g" "$1" >"$home.script"
    shift
    out=$("$app" --script="$home.script" --home="$home" --contentPort="$port" --audio=silent "$@" 2>&1)
    rc=$?
    echo "$out"
    [ $rc -eq 0 ] || { echo "FAILED: the application ended with $rc"; exit 1; }
}
# The screen printed after the n-th command line that reads so (the first
# screen, before any command, is step 0).
screen() {
    echo "$out" | awk -v cmd="$1" -v n="$2" '
        /^> / { if (found || cmd == "") exit; if ($0 == "> " cmd && ++seen == n) found = 1; next }
        found || cmd == "" { print }'
}
check() {  # step, occurrence, what must show
    must=$(echo "$3" | texts)
    screen "$1" "$2" | grep -q -- "$must" || { echo "FAILED: after \"$1\" ($2) no \"$must\" on the screen"; exit 1; }
}
logged() {  # what the log must hold
    echo "$out" | grep -q -- "$1" || { echo "FAILED: the log has no \"$1\""; exit 1; }
}

run "$script"
check "" 1 "(RootViewController)"
check "" 1 'Button .* label "Meny"'
check "" 1 "(FrontPageViewController)"
check "" 1 "PlayerContainer 0,[0-9]* [0-9]*x60"
logged "Using chromecast ID "
logged "Compiled with app store configuration"
logged "Connection is Wifi with IP: "
check "background" 1 "The application is in the background"
logged "Stay-alive background task started"
check "foreground" 1 "The application is in the foreground"
check "foreground" 1 "(FrontPageViewController)"
logged "No connection - Buffer size = "
[ "$(echo "$out" | grep -c 'Connection is Wifi with IP: ')" -ge 2 ] || { echo "FAILED: the network came back unseen"; exit 1; }
logged "Playing http://127.0.0.1:$port/live/$channel/master.m3u8"
check "wait 3" 1 "(FullscreenPlayerChannelViewController)"
check "wait 2" 1 "(SearchViewController)"

# The second start links to a channel other than the one it restores.
if [ "$edition" = kalo ]; then channel=kalo3; else channel=yox2; fi
run "$offline" --network=none
check "" 1 "(RootViewController)"
check "" 1 "PlayerContainer 0,[0-9]* [0-9]*x60"
logged "Connection is Wifi with IP: "
logged "Playing http://127.0.0.1:$port/live/$channel/master.m3u8"
check "wait 3" 1 "(FullscreenPlayerChannelViewController)"
echo "The application started, lived through the background and a network change, and took a link and a shortcut."
