#!/usr/bin/env bash
# hfpilot's command line: help, unknown options, settings, and a start without a display.
set -uo pipefail
hfpilot="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HFPILOT_HOME="$work/home"
failures=0

# expect NAME STATUS PATTERN_OUT PATTERN_ERR -- COMMAND...: the exit status and what each stream holds ("" for
# nothing at all).
expect() {
  local name="$1" status="$2" out="$3" err="$4"
  shift 5
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  local ok=1
  [ "$got" -eq "$status" ] || ok=0
  if [ -z "$out" ]; then [ ! -s "$work/out" ] || ok=0; else grep -q -- "$out" "$work/out" || ok=0; fi
  if [ -z "$err" ]; then [ ! -s "$work/err" ] || ok=0; else grep -q -- "$err" "$work/err" || ok=0; fi
  if [ "$ok" -eq 0 ]; then
    failures=$((failures + 1))
    echo "FAILED: $name (status $got)"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
  fi
}

expect "help" 0 "^usage: hfpilot" "" -- "$hfpilot" --help
expect "unknown option" 2 "" "unknown option '--bogus'" -- "$hfpilot" --bogus
expect "missing folder" 2 "" "--snapshots needs a folder" -- "$hfpilot" --snapshots
expect "login without tour" 2 "" "--login goes with --snapshots" -- "$hfpilot" --login demo demo123
expect "secrets masked" 0 "^sina_app_secret = \*\*\*\*\*\*\*\*$" "" -- "$hfpilot" --settings
expect "hosts shown" 0 "^tencent_token_host = http://" "" -- "$hfpilot" --settings
expect "application keys shown" 0 "^sina_app_key = demo-sina-key-1$" "" -- "$hfpilot" --settings
expect "no display" 1 "" "it needs a display" -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 60 "$hfpilot"
expect "foreign scheme" 2 "" "only revodez: addresses are handed over" -- "$hfpilot" "https://example.com/x"
expect "address to the tour" 2 "" "an address is not handed to the tour" -- \
  "$hfpilot" --snapshots "$work/shots" "revodez://a+b+c+d+demoapp"
expect "address without display" 1 "" "it needs a display" -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 60 "$hfpilot" "revodez://a+b+c+d+demoapp"

# A program this user runs listens in the home's private folder: the address goes to it whole and nothing starts.
mkdir -p "$HFPILOT_HOME/tmp"
/usr/bin/python3 - "$HFPILOT_HOME/tmp/hfpilot.sock" "$work/handed" <<'PY' &
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(1)
server.settimeout(60)
connection, _ = server.accept()
data = b""
while chunk := connection.recv(4096):
    data += chunk
open(sys.argv[2], "wb").write(data)
PY
listener=$!
for _ in $(seq 1 100); do [ -S "$HFPILOT_HOME/tmp/hfpilot.sock" ] && break; sleep 0.1; done
url="revodez://好歌推荐+歌+pic/1.jpg+jpg+demoapp"
expect "handed to the running program" 0 "" "" -- env -u DISPLAY -u WAYLAND_DISPLAY "$hfpilot" "$url"
wait "$listener"
if [ "$(cat "$work/handed" 2>/dev/null)" != "$url" ]; then
  failures=$((failures + 1))
  echo "FAILED: the running program was not handed the address"
fi

[ "$failures" -eq 0 ]
