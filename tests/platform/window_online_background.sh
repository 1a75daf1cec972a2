#!/usr/bin/env bash
# The online game in a window, sent to the background: the game started with --play
# online in a window (its own Xvfb) reaches its room and spars in the waiting lobby; the
# X focus then leaves its window, which pauses the game and disconnects it, as a phone
# does; the focus back, the game goes on into its menu. Exits 77 (skipped) without Xvfb
# or xdotool.
# Usage: window_online_background.sh SAURIA SAURIA_SERVER WORK_DIR
set -u
game=$1 server=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: needs Xvfb and xdotool"; exit 77; }
unset SAURIA_SERVICES SAURIA_ADS SAURIA_GAME_SERVICES SAURIA_REMOTE_CONFIG SAURIA_STORE_REVIEW SAURIA_APP_ID

source "$(dirname "$0")/../support/processes.sh"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for "$work/display" "[0-9]" 10 || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display") LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

start_server "$work/server.log" || fail "the room service did not start"
export SAURIA_SERVER=127.0.0.1:$port

timeout 60 "$game" --width 640 --height 360 --scene Menu --play online --save-dir "$work/save" --seconds 50 \
    >"$work/game.log" 2>&1 &
pids+=($!)
wait_for "$work/game.log" "Menu -> LobbyMultiplayer" 30 || fail "the game never reached its room"
window=$(xdotool search --name "^sauria$" | head -n 1)
[ -n "$window" ] || fail "no window of the game"
xdotool windowfocus "$window" || fail "cannot focus the game's window"
sleep 1
root=$(xdotool search --maxdepth 0 --name '' | head -n 1)
xdotool windowfocus "$root" || fail "cannot take the focus away"
wait_for "$work/game.log" "went to the background" 10 || fail "the game did not see the focus go"
sleep 1
xdotool windowfocus "$window"
wait_for "$work/game.log" "the window is back" 10 || fail "the game did not see the focus come back"
wait_for "$work/game.log" "LobbyMultiplayer -> Menu" 20 || fail "the game did not leave its room for the menu"
grep -q "Network: disconnected" "$work/game.log" || fail "the game did not disconnect"
wait_for "$work/server.log" "actor 1 disconnected" 5 || fail "the room service did not see the game leave"
echo "online in a window: the background disconnected the game and it is back in its menu"
