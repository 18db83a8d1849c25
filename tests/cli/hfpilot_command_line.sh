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
expect "not an address" 2 "" "'example.com/x' is not an address" -- "$hfpilot" "example.com/x"
expect "address to the tour" 2 "" "an address is not handed to the tour" -- \
  "$hfpilot" --snapshots "$work/shots" "demo-chat-app://oauth?code=1"
expect "address without display" 1 "" "it needs a display" -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 60 "$hfpilot" "demo-chat-app://oauth?code=1"

# A program this user runs holds the home's lock and listens at a name made from the home's path: an address goes to
# it whole, however long a command line may make it and however long the home's path is, and nothing starts; without
# a listener, or without an address, a second start says why and opens none of the stores.
# running LISTEN: holds the lock until killed; with LISTEN, also takes one message into $work/handed.
running() {
  /usr/bin/python3 - "$HFPILOT_HOME" "$work/handed" "$1" <<'PY' &
import fcntl, hashlib, os, socket, sys, time
home, handed, listen = sys.argv[1], sys.argv[2], sys.argv[3] == "listen"
folder = os.path.join(home, "tmp")
lock = open(os.path.join(folder, "hfpilot.lock"), "w")
fcntl.flock(lock, fcntl.LOCK_EX)
if not listen:
    open(os.path.join(folder, "ready"), "w").close()
    time.sleep(120)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind("\0hfpilot-" + hashlib.sha1(os.path.realpath(home).encode()).hexdigest())
server.listen(1)
server.settimeout(60)
open(os.path.join(folder, "ready"), "w").close()
connection, _ = server.accept()
data = b""
while chunk := connection.recv(65536):
    data += chunk
open(handed, "wb").write(data)
PY
  holder=$!
  for _ in $(seq 1 100); do [ -e "$HFPILOT_HOME/tmp/ready" ] && break; sleep 0.1; done
  rm -f "$HFPILOT_HOME/tmp/ready"
}
for HFPILOT_HOME in "$work/running-home" "$work/running-home-$(head -c 150 /dev/zero | tr '\0' 'h')"; do
  export HFPILOT_HOME
  mkdir -p "$HFPILOT_HOME/tmp"
  for url in "demo-chat-app://share?text=好歌推荐" \
      "demo-chat-app://share?text=$(head -c 100000 /dev/zero | tr '\0' 'a')"; do
    running listen
    expect "handed to the running program (${#url} bytes, home of ${#HFPILOT_HOME})" 0 "" "" -- \
      env -u DISPLAY -u WAYLAND_DISPLAY "$hfpilot" "$url"
    wait "$holder"
    if [ "$(cat "$work/handed" 2>/dev/null)" != "$url" ]; then
      failures=$((failures + 1))
      echo "FAILED: the running program was not handed the address (${#url} bytes, home of ${#HFPILOT_HOME})"
    fi
    rm -f "$work/handed"
  done
done
running hold
expect "second start" 1 "" "already runs for" -- env -u DISPLAY -u WAYLAND_DISPLAY "$hfpilot"
expect "nobody to hand to" 1 "" "cannot be handed" -- env -u DISPLAY -u WAYLAND_DISPLAY "$hfpilot" "demo-chat-app://oauth?code=1"
kill "$holder"
wait "$holder" 2>/dev/null
if [ -e "$HFPILOT_HOME/Library" ] || [ -e "$HFPILOT_HOME/Documents" ]; then
  failures=$((failures + 1))
  echo "FAILED: a second start opened the stores"
fi

[ "$failures" -eq 0 ]
