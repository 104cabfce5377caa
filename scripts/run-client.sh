#!/usr/bin/env bash
# Starts the client PROGRAM with ARGS, as `dev.sh run` does once it has built it:
#   bash scripts/run-client.sh PROGRAM [ARGS...]
# First the client's fixed directories: its cache (owned by the user who runs it) and the logging
# set-up, without which it does not start. Then the program on the session's display or, where
# there is none, on a private X server (xvfb-run).
#
# On a private X server, Ctrl-C must end the client by its orderly exit, which writes the
# operator's files; the server must go only after it. So xvfb-run, with the server and the client,
# runs in a session of its own, out of reach of the terminal's interrupt; an interrupt, SIGTERM or
# SIGHUP of this script is passed to the client alone (SIGHUP as SIGTERM: the client ends in order
# on SIGINT and SIGTERM only), and xvfb-run stops the server once the client has ended. The
# script ends with the client's exit status.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [ARGS...]" >&2
    exit 2
fi
program="$1"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo mkdir -p /var/lib/orvex/cache
$sudo chown "$(id -u):$(id -g)" /var/lib/orvex/cache
if [ ! -f /etc/orvex/orvex-oculon.log.ini ]; then
    $sudo install -D -m 0644 "$root/src/orvex-oculon/orvex-oculon.log.ini" /etc/orvex/orvex-oculon.log.ini
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The shell that becomes the client writes its pid here first.
pid_file="$scratch/client.pid"
# An asynchronous command of a script starts with SIGINT ignored; the client gets it back.
setsid env --default-signal=INT xvfb-run -a sh -c 'echo "$$" > "$0" && exec "$@"' "$pid_file" "$program" "$@" &
runner=$!

# Passes signal $1 to the client, once it has started (or the run has ended without it).
forward() {
    while [ ! -s "$pid_file" ] && kill -0 "$runner" 2>/dev/null; do
        sleep 0.1
    done
    if [ -s "$pid_file" ]; then
        kill -s "$1" "$(cat "$pid_file")" 2>/dev/null || true
    fi
}
trap 'forward INT' INT
trap 'forward TERM' TERM
trap 'forward TERM' HUP

# A trapped signal ends a wait early (status above 128) while the run goes on; the run's own end
# gives the client's status.
status=0
while :; do
    if wait "$runner"; then
        status=0
    else
        status=$?
    fi
    if ! kill -0 "$runner" 2>/dev/null; then
        break
    fi
done
exit "$status"
