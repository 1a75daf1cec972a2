# Shared by the test scripts that run game and server processes (sourced, after `work`
# and `server` are set): the processes started go at exit; fail prints the logs of the
# work folder.
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "---- $f"; tail -n 40 "$f"; done; exit 1; }

# Waits (real seconds) until the file holds the text.
wait_for() {
    local file=$1 text=$2 seconds=$3
    for ((i = 0; i < seconds * 20; i++)); do
        grep -q -- "$text" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# Starts the room service ($server) on a free port of 127.0.0.1 with the flags, its output
# in LOG, and waits until it listens: then port holds its port.
start_server() {
    local log=$1
    shift
    "$server" --bind 127.0.0.1 --port 0 "$@" >"$log" 2>&1 &
    pids+=($!)
    wait_for "$log" "listening on" 10 || return 1
    port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$log" | head -n 1 | cut -d: -f2)
}
