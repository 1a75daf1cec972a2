#!/usr/bin/env bash
# A whole online fight between two game processes through one room service, as players
# would have it: the creator waits in its lobby, the joiner arrives, the creator accepts,
# both load the stage, the creator's script wins by knock-out (a projectile and a special
# attack among its hits), both take their reward,
# go back to their menus and exit 0. Then their save files and analytics logs are read.
# Usage: two_process_fight.sh SAURIA SAURIA_SERVER SCRIPT_DIR WORK_DIR [redis]
# With "redis" the service is a Redis directory, a lobby process and a room-server
# process (as on separate hosts); without, one sauria-server process.
set -u
game=$1 server=$2 scripts=$3 work=$4 layout=${5:-one}
rm -rf "$work" && mkdir -p "$work"
# The stand-ins' defaults: online play on, the latest version is this one.
unset SAURIA_SERVICES SAURIA_ADS SAURIA_GAME_SERVICES SAURIA_REMOTE_CONFIG SAURIA_STORE_REVIEW SAURIA_APP_ID

source "$(dirname "$0")/../support/processes.sh"

if [ "$layout" = redis ]; then
    redis=$(command -v redis-server || true)
    [ -n "$redis" ] || { echo "SKIP: redis-server is not installed (scripts/install-deps.sh installs it)"; exit 77; }
    # A free port: a few tries, in case another process takes the one drawn.
    for ((try = 0; try < 5; try++)); do
        rport=$((20000 + RANDOM % 20000))
        "$redis" --port "$rport" --bind 127.0.0.1 --save '' --appendonly no >"$work/redis.log" 2>&1 &
        rpid=$!
        sleep 0.3
        kill -0 "$rpid" 2>/dev/null && break
    done
    pids+=($rpid)
    start_server "$work/rooms.log" --role room --name rooms --directory "redis://127.0.0.1:$rport" ||
        fail "the room server did not start"
    start_server "$work/server.log" --role lobby --name lobby --directory "redis://127.0.0.1:$rport" ||
        fail "the room service did not start"
else
    start_server "$work/server.log" || fail "the room service did not start"
fi
export SAURIA_SERVER=127.0.0.1:$port

# Both clocks run at the same pace, faster than the wall clock but slow enough for the
# network's round trips between the timed steps. Each process gets at most limit real
# seconds.
speed=4
limit=40
timeout "$limit" "$game" --headless --realtime --speed "$speed" --scene Menu --play online --save-dir "$work/creator" \
    --input "$scripts/creator.txt" >"$work/creator.log" 2>&1 &
creator=$!
pids+=($creator)
# The joiner starts once the creator waits in its room, so that it joins that room.
wait_for "$work/creator.log" "Menu -> LobbyMultiplayer" 20 || fail "the creator never reached its room"
timeout "$limit" "$game" --headless --realtime --speed "$speed" --scene Menu --play online --save-dir "$work/joiner" \
    --input "$scripts/joiner.txt" >"$work/joiner.log" 2>&1 &
joiner=$!
pids+=($joiner)

wait "$creator"; creatorExit=$?
wait "$joiner"; joinerExit=$?
[ "$creatorExit" -eq 0 ] || fail "the creator exited with $creatorExit"
[ "$joinerExit" -eq 0 ] || fail "the joiner exited with $joinerExit"

for side in creator joiner; do
    grep -q "LobbyMultiplayer -> MultiplayerLoading" "$work/$side.log" || fail "$side: the match never loaded"
    grep -q "MultiplayerLoading -> MultiplayerInGame" "$work/$side.log" || fail "$side: the fight never started"
    grep -q "MultiplayerEndOfGame -> Menu" "$work/$side.log" || fail "$side: not back in the menu after the fight"
    grep -q '"TotalNumberGamesPlayed": 1,\?$' "$work/$side/save.json" || fail "$side: TotalNumberGamesPlayed is not 1"
    grep -q '"AA_Online_GameStarted"' "$work/$side/analytics.jsonl" || fail "$side: no online start event"
done
# Only the attacker's device reports a contact (and logs what landed); the special attack
# itself plays on both copies.
grep -q "^Fighter Player (Player): projectile fired" "$work/creator.log" || fail "the creator fired no projectile"
grep -q "^Projectile: hit OtherPlayer" "$work/creator.log" || fail "the creator's projectile hit nothing"
grep -q "^Fighter Player (Player): special attack" "$work/creator.log" || fail "the creator's special attack did not start"
grep -q "^Special attack: hit OtherPlayer" "$work/creator.log" || fail "the creator's special attack hit nothing"
grep -q "^Fighter Player (OtherPlayer): special attack" "$work/joiner.log" || fail "the joiner never saw the creator's special attack"
# The knock-out hit reaches the joiner before the end of the fight, so both books end
# with the joiner's fighter (player two) knocked out.
for side in creator joiner; do
    grep -q "^Match: the fight ends with player one at [0-9.]* health, player two at \(0\|-[0-9.]*\)$" "$work/$side.log" ||
        fail "$side: its book does not hold the knock-out ($(grep '^Match: the fight ends' "$work/$side.log"))"
done
grep -q '"CurrentPlayerGold": 120,\?$' "$work/creator/save.json" || fail "the winner does not hold 120 gold"
grep -q '"CurrentPlayerGold": 30,\?$' "$work/joiner/save.json" || fail "the loser does not hold 30 gold"
grep -q '"AA_Victory"' "$work/creator/analytics.jsonl" || fail "the winner's analytics hold no victory"
grep -q '"AA_Defeat"' "$work/joiner/analytics.jsonl" || fail "the loser's analytics hold no defeat"
if [ "$layout" = redis ]; then
    grep -q "joined room" "$work/rooms.log" || fail "the fight was not on the room-server process"
fi
echo "online fight: creator won, both back in the menu"
