#!/bin/sh
# Starts the content service, runs the on-demand player's console script
# against it and checks the screens the console prints:
#   ondemand-player.sh <application> <content service> <script> <home>
app="$1"; service="$2"; script="$3"; home="$4"
rm -rf "$home" "$home".*
mkdir -p "$(dirname "$home")"
. "$(dirname "$0")/../../support/content-service.sh"
start_content_service yox "$home.service.log"

out=$("$app" --script="$script" --home="$home" --contentPort="$port" --audio=silent 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "FAILED: the application ended with $rc"; exit 1; }
# The screen printed after the n-th command line that reads so.
screen() {
    echo "$out" | awk -v cmd="$1" -v n="$2" '
        /^> / { if (found) exit; if ($0 == "> " cmd && ++seen == n) found = 1; next }
        found { print }'
}
check() {  # step, occurrence, what must show
    screen "$1" "$2" | grep -q -- "$3" || { echo "FAILED: after \"$1\" ($2) no \"$3\" on the screen"; exit 1; }
}
elapsed() { screen "$1" "$2" | sed -n 's|.*"\([ 0-9:]*\)" label .* id "elapsed".*|\1|p' | head -1; }

check "wait 5" 1 "(FullscreenPlayerOnDemandViewController)"
check "wait 5" 1 'id "elapsed"'
# The third chapter starts at 25:03: the clock stands just past it.
case "$(elapsed "wait 2" 2)" in
    25:0[3-9]) ;;
    *) echo "FAILED: after the chapter the clock shows \"$(elapsed "wait 2" 2)\""; exit 1 ;;
esac
# The drag of 100 points (500 s) shows the time under the play head (the
# clock's first tick after a drag hides it, so it may not show at once) and
# playing goes on from there.
case "$(elapsed "scroll scrubBar -100 0" 1)" in
    ""|3[2-4]:*) ;;
    *) echo "FAILED: the drag shows \"$(elapsed "scroll scrubBar -100 0" 1)\""; exit 1 ;;
esac
case "$(elapsed "wait 3" 1)" in
    3[3-4]:*) ;;
    *) echo "FAILED: after the drag the clock shows \"$(elapsed "wait 2" 3)\""; exit 1 ;;
esac
check "wait 3" 1 'label "Pause" id "playPause"'
echo "on-demand player script passed"
