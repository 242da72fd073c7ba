# Sourced by the console scripts' checks that run on a content service of
# their own: starts the service for the edition, runs console scripts on
# it and finds the screens the console printed.
# Needs: app, service, edition, home; service_options when the service
# takes some (a pinned clock). Sets: port, out, rc.
rm -rf "$home"
mkdir -p "$(dirname "$home")"
. "$(dirname "$0")/../support/content-service.sh"
# shellcheck disable=SC2086
start_content_service "$edition" "" ${service_options:-}

# Runs a script, written for the yox edition, with the sed program that
# turns its names into the edition's own: run <script> <sed program>
# [launch settings...].
run() {
    local_script="$(dirname "$home")/$(basename "$1" .script)-$edition.script"
    sed "$2" "$1" >"$local_script"
    shift 2
    out=$("$app" --script="$local_script" --home="$home" --contentPort="$port" "$@" 2>&1)
    rc=$?
    echo "$out"
    [ $rc -eq 0 ] || { echo "FAILED: the application ended with $rc running $local_script"; exit 1; }
    # A wait that ran out means the screen never showed what the script waited for.
    if echo "$out" | grep -q '" did not show within '; then
        echo "$out" | grep '" did not show within '; echo "FAILED: a wait in $local_script ran out"; exit 1
    fi
}

# The screen printed after the n-th command line that reads so.
screen() {
    echo "$out" | awk -v cmd="$1" -v n="$2" '
        /^> / { if (found) exit; if ($0 == "> " cmd && ++seen == n) found = 1; next }
        found { print }'
}
check() {  # step, occurrence, what must show, what must not
    shown=$(screen "$1" "$2")
    echo "$shown" | grep -q -- "$3" || { echo "FAILED: after \"$1\" ($2) no \"$3\" on the screen"; exit 1; }
    if [ -n "$4" ] && echo "$shown" | grep -q -- "$4"; then echo "FAILED: after \"$1\" ($2) still \"$4\""; exit 1; fi
}
