# Sourced by the console scripts' checks that run on a content service of
# their own. Needs: service (the content service program).
#
#   start_content_service <edition> [log file] [service options...]
#
# starts the service for the edition on a free loopback port, with the
# options (a pinned clock, "--now=..."; an empty log file name stands for
# none), sets `port` once the service says where it listens, and stops the
# service when the script ends. The service writes to the log file, kept for a look after
# the run, or else to a temporary file removed at the end. The script
# fails, showing what the service wrote, when the service ends first or
# has not said where it listens within about ten seconds.
start_content_service() {
    service_edition="$1"
    service_log="$2"
    [ $# -ge 2 ] && shift 2 || shift $#
    service_log_temporary=""
    if [ -z "$service_log" ]; then
        service_log="$(mktemp)"
        service_log_temporary="$service_log"
    fi
    "$service" --port=0 --edition="$service_edition" "$@" >"$service_log" 2>&1 &
    service_pid=$!
    trap 'kill "$service_pid" 2>/dev/null; wait "$service_pid" 2>/dev/null; [ -z "$service_log_temporary" ] || rm -f "$service_log_temporary"' EXIT
    port=""
    service_tries=0
    while [ -z "$port" ]; do
        port=$(sed -n 's|^content service listening on http://127\.0\.0\.1:\([0-9][0-9]*\)$|\1|p' "$service_log")
        service_tries=$((service_tries + 1))
        if [ -z "$port" ] && { [ "$service_tries" -gt 100 ] || ! kill -0 "$service_pid" 2>/dev/null; }; then
            cat "$service_log"; echo "FAILED: the content service did not start"; exit 1
        fi
        # The service's log is read again a tenth of a second later.
        [ -n "$port" ] || sleep 0.1
    done
}

# Lays a fault on the service started above, as its control endpoint takes
# it: lay_fault '{"path": "/live/yox2/*.mp3", "corrupt": true}'
lay_fault() {
    curl -s -f -X POST -d "$1" "http://127.0.0.1:$port/control/faults" >/dev/null ||
        { echo "FAILED: the content service did not take the fault $1"; exit 1; }
}
# The faults still laid on, as the service lists them (one JSON line).
laid_faults() { curl -s -f "http://127.0.0.1:$port/control/faults"; }
