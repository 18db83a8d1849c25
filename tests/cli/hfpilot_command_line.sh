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
expect "snapshots folder that cannot be made" 1 "" "hfpilot: /dev/null/shots: Not a directory" -- \
  "$hfpilot" --snapshots /dev/null/shots
expect "address without display" 1 "" "it needs a display" -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 60 "$hfpilot" "demo-chat-app://oauth?code=1"

# A program this user runs holds the home's lock and listens at a name made from the home's path (a socket file in
# $XDG_RUNTIME_DIR when that is set, else an abstract name): an address goes to it whole, however long a command line
# may make it and however long the home's path is, and nothing starts. A program that does not say it took the
# address (it is stopped, takes no connection or reads nothing) makes a second start say so within a few seconds;
# without a listener, or without an address, a second start says why; none of them opens the stores.
# running MODE: holds the lock until killed; "listen" also takes one message into $work/handed and says it took it,
# "deaf" listens and takes no connection, "silent" takes a connection and reads nothing, "hold" only holds the lock.
running() {
  /usr/bin/python3 - "$HFPILOT_HOME" "$work/handed" "$1" <<'PY' &
import fcntl, hashlib, os, socket, sys, time
home, handed, mode = sys.argv[1], sys.argv[2], sys.argv[3]
folder = os.path.join(home, "tmp")
lock = open(os.path.join(folder, "hfpilot.lock"), "w")
fcntl.flock(lock, fcntl.LOCK_EX)
if mode == "hold":
    open(os.path.join(folder, "ready"), "w").close()
    time.sleep(120)
name = "hfpilot-" + hashlib.sha1(os.path.realpath(home).encode()).hexdigest()
runtime = os.environ.get("XDG_RUNTIME_DIR", "")
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
if runtime and os.path.exists(os.path.join(runtime, name)):
    os.unlink(os.path.join(runtime, name))  # what the last one left
server.bind(os.path.join(runtime, name) if runtime else "\0" + name)
server.listen(1)
server.settimeout(60)
open(os.path.join(folder, "ready"), "w").close()
if mode == "deaf":
    time.sleep(120)
connection, _ = server.accept()
if mode == "silent":
    time.sleep(120)
def exactly(size):
    data = b""
    while len(data) < size and (chunk := connection.recv(size - len(data))):
        data += chunk
    return data
data = exactly(int.from_bytes(exactly(4), "big"))
connection.sendall(len(b"taken").to_bytes(4, "big") + b"taken")
open(handed, "wb").write(data)
PY
  holder=$!
  # However long a busy machine takes to start it.
  while [ ! -e "$HFPILOT_HOME/tmp/ready" ] && kill -0 "$holder" 2>/dev/null; do sleep 0.05; done
  rm -f "$HFPILOT_HOME/tmp/ready"
}
mkdir -m 700 "$work/runtime"
# Each place: the home, then "|" and the runtime folder (none: unset).
for place in "$work/running-home|" "$work/running-home-$(head -c 150 /dev/zero | tr '\0' 'h')|" \
    "$work/running-home|$work/runtime"; do
  export HFPILOT_HOME="${place%|*}"
  if [ -n "${place#*|}" ]; then export XDG_RUNTIME_DIR="${place#*|}"; else unset XDG_RUNTIME_DIR; fi
  where="home of ${#HFPILOT_HOME}, runtime folder '${XDG_RUNTIME_DIR:-}'"
  mkdir -p "$HFPILOT_HOME/tmp"
  for url in "demo-chat-app://share?text=好歌推荐" \
      "demo-chat-app://share?text=$(head -c 100000 /dev/zero | tr '\0' 'a')"; do
    running listen
    expect "handed to the running program (${#url} bytes, $where)" 0 "" "" -- \
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$hfpilot" "$url"
    wait "$holder"
    if [ "$(cat "$work/handed" 2>/dev/null)" != "$url" ]; then
      failures=$((failures + 1))
      echo "FAILED: the running program was not handed the address (${#url} bytes, $where)"
    fi
    rm -f "$work/handed"
  done
  # How a running program answers does not hang on the home's path.
  [ "${#HFPILOT_HOME}" -lt 100 ] || continue
  for mode in stopped deaf silent; do
    running "${mode/stopped/listen}"
    [ "$mode" != stopped ] || kill -STOP "$holder"
    expect "not taken by a running program that is $mode ($where)" 1 "" "did not say it took" -- \
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$hfpilot" "demo-chat-app://oauth?code=1"
    kill -KILL "$holder"
    wait "$holder" 2>/dev/null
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
