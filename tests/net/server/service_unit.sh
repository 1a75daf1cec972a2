#!/usr/bin/env bash
# The systemd unit of sauria-server: it sets the limits a service should have, and the
# server starts with the flags of its ExecStart line (on a free port, the metrics file
# in the work folder), then stops on SIGTERM twice (the first drains).
# Usage: service_unit.sh UNIT SAURIA_SERVER WORK_DIR
set -u
unit=$1 server=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; [ -f "$work/server.log" ] && tail -n 20 "$work/server.log"; exit 1; }

for key in NoNewPrivileges=yes ProtectSystem=strict LimitNOFILE= Restart=on-failure TimeoutStopSec= \
           StandardOutput=journal DynamicUser=yes; do
    grep -q "^$key" "$unit" || fail "the unit lacks $key"
done
exec_line=$(grep '^ExecStart=' "$unit") || fail "no ExecStart"
read -r -a args <<<"${exec_line#ExecStart=}"
[ "$(basename "${args[0]}")" = sauria-server ] || fail "ExecStart runs ${args[0]}"
flags=()
for ((i = 1; i < ${#args[@]}; i++)); do
    case "${args[$i]}" in
        --port) flags+=(--port 0); i=$((i + 1)) ;;
        --bind) flags+=(--bind 127.0.0.1); i=$((i + 1)) ;;
        --metrics-file) flags+=(--metrics-file "$work/metrics.prom"); i=$((i + 1)) ;;
        *) flags+=("${args[$i]}") ;;
    esac
done
"$server" "${flags[@]}" >"$work/server.log" 2>&1 &
pid=$!
for ((n = 0; n < 200; n++)); do
    grep -q "listening on" "$work/server.log" && break
    kill -0 "$pid" 2>/dev/null || fail "the server did not start with the unit's flags"
    sleep 0.05
done
grep -q "listening on" "$work/server.log" || { kill -9 "$pid"; fail "the server did not start in time"; }
kill -TERM "$pid"; sleep 0.2; kill -TERM "$pid" 2>/dev/null
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "the server exited with $status"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z ' "$work/server.log" || fail "log lines without their time"
echo "service unit: ok"
