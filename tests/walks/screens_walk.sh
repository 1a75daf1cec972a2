#!/usr/bin/env bash
# The screen check over every screen the tours reach, in one language, at 1280x720,
# 1920x1080 and 2400x1080: each tour (screens-*.input) is played headless with
# --check-screens, from a first run whose device language the game lacks, choosing the
# language on the language screen. Fails, listing them, on any screen-check fault and on
# any scripted step a person could not have made.
# Usage: screens_walk.sh SAURIA SAURIA_SERVER WALKS_DIR WORK_DIR LANGUAGE
set -u
game=$1 server=$2 walks=$3 work=$4 language=$5
rm -rf "$work" && mkdir -p "$work"
unset SAURIA_SERVICES SAURIA_ADS SAURIA_GAME_SERVICES SAURIA_REMOTE_CONFIG SAURIA_STORE_REVIEW SAURIA_APP_ID SAURIA_APP_VERSION

source "$(dirname "$0")/../support/processes.sh"

start_server "$work/server.log" || fail "the room service did not start"

faults="$work/faults.txt"
: >"$faults"
# tour [environment...]: one tour at every size.
tour() {
    local name=$1
    shift
    local script="$work/$name.input"
    sed "s/@LANGUAGE@/$language/g" "$walks/screens-$name.input" >"$script"
    for size in 1280x720 1920x1080 2400x1080; do
        local run="$work/$name-$size"
        # Online runs on the wall clock (four times faster) for the network's round trips.
        local extra=(--seconds 600)
        [ "$name" = online ] && extra=(--seconds 40 --realtime --speed 4)
        env "$@" timeout 120 "$game" --headless --seed 7 --save-dir "$run" --language German \
            --width "${size%x*}" --height "${size#*x}" --check-screens --input "$script" "${extra[@]}" \
            >"$run.log" 2>&1
        local code=$?
        [ "$code" -eq 0 ] || echo "$name $size: sauria ended with $code" >>"$faults"
        grep -oE "(Screen check|input): .*" "$run.log" | sed "s/^/$name $size: /" >>"$faults"
    done
}
tour shell
tour customisation
tour fight-menu 'SAURIA_REMOTE_CONFIG={"values": {"isOnlineModeAvailable": false}}'
tour fight
tour online SAURIA_SERVER=127.0.0.1:$port
tour outdated 'SAURIA_REMOTE_CONFIG={"values": {"LatestGameVersion": "99.0"}}'

count=$(wc -l <"$faults")
if [ "$count" -ne 0 ]; then
    echo "FAIL: $language: $count faults a person would meet"
    cat "$faults"
    exit 1
fi
echo "screens walk: $language: every screen checked at three sizes, no fault"
