#!/bin/sh
# Runs the tablet shell's console script under a virtual display of its own
# and checks what a person would have seen: the site's front page in the
# picture, the programme's page, its player playing, then the receiver
# playing that programme from the page's time while the page stands silent.
console="$1"
script="$2"
home="$3"
probe="$4"
out="$(mktemp)"
rm -rf "$home" && mkdir -p "$home"
front="$home/front.png"
sed "s|FRONT_PNG|$front|" "$script" >"$home/tablet-site.script"
xvfb-run -a -s "-screen 0 1920x1920x24 -nolisten tcp" \
  "$console" --script="$home/tablet-site.script" --home="$home" --idiom=pad >"$out" 2>&1
status=$?
cat "$out"
fail() { echo "FAILED: $1"; rm -f "$out"; exit 1; }
[ "$status" -eq 0 ] || fail "the console ended with $status"
# The front page below the bar: the page's dark ground and the rule under
# the first channel of "Direkte nå" (a tablet of 820 x 1180 points at scale 2).
"$probe" "$front" 1640x2360 20,2300=171a1b 800,606=2c3133 || fail "the picture does not show the front page"
programme="$(sed -n 's|^Page https://radio\.yox\.example/program/\([A-Z]*[0-9]*\)/morgenrommet "Morgenrommet – Yox Radio".*|\1|p' "$out" | head -n 1)"
[ -n "$programme" ] || fail "the programme's page did not open"
grep -q "^Page https://radio.yox.example/program/$programme/morgenrommet .*player playing at" "$out" || fail "the page player did not play"
line="$(grep "^Session with \"Stue\", receiver playing \"$programme\" at " "$out" | tail -n 1)"
[ -n "$line" ] || fail "the receiver does not play the programme"
at="$(echo "$line" | sed -n 's|.* at \([0-9]*\)\.[0-9] s of .*|\1|p')"
[ -n "$at" ] && [ "$at" -ge 300 ] || fail "the receiver did not start from the page's time ($line)"
grep "^Page https://radio.yox.example/program/$programme/" "$out" | tail -n 1 | grep -q "player paused" || fail "the page still plays"
tail -n 20 "$out" | grep -q "(MiniMediaControlsViewController)" || fail "the mini controls are not shown"
tail -n 20 "$out" | grep -q "WebView 0,55 820x1061 https://radio.yox.example/program/$programme/morgenrommet " || fail "the page does not end where the mini controls begin"
rm -f "$out"
