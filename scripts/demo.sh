#!/usr/bin/env bash
# The client against a simulated site: three device services with moving targets, their cameras,
# an archive server and management agents on loopback (site-sim), and the real client with its
# fixed directories (/etc/orvex, /var/lib/orvex, /tmp/orvex) bound to a demo directory in private
# mount and IPC namespaces, so that a real installation's files are never touched.
#   bash scripts/demo.sh BUILD_DIR [site-sim options...]
# DEMO_DIR (default BUILD_DIR/demo) keeps the client's files between runs; DEMO_SCREENSHOT=FILE
# opens the first camera's window after DEMO_SCREENSHOT_AFTER seconds (default 40), grabs the
# client's window with it and the alarm list into FILE, and ends the demo.
# Ctrl-C ends the client and the simulation.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: $0 BUILD_DIR [site-sim options]}"
shift
build_dir="$(cd "$build_dir" && pwd)"
demo_dir="${DEMO_DIR:-$build_dir/demo}"
mkdir -p "$demo_dir"
demo_dir="$(cd "$demo_dir" && pwd)"
program="$build_dir/bin/orvex-oculon"
site_sim="$build_dir/bin/site-sim"
for binary in "$program" "$site_sim"; do
    [ -x "$binary" ] || { echo "demo: $binary is missing; build first" >&2; exit 1; }
done

site_pid=""
client_pid=""
xvfb_pid=""
# Ends the process $1 with SIGTERM, bounded: what has not ended within ten seconds is killed.
end_process() {
    [ -n "$1" ] || return 0
    kill -TERM "$1" 2>/dev/null || return 0
    for _ in $(seq 1 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
}
stop() {
    trap - INT TERM EXIT
    # The client first, so that it does not see its peers go and log their loss.
    end_process "$client_pid"
    end_process "$site_pid"
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap stop INT TERM EXIT

# A display: the user's, or a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    for number in $(seq 90 130); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    Xvfb ":$number" -screen 0 1600x900x24 -nolisten tcp > "$demo_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$number" ] && break
        sleep 0.1
    done
    # Mesa's software OpenGL draws the map where no GPU is at hand.
    export LIBGL_ALWAYS_SOFTWARE=1
fi

# The site; its files go to the demo directory. The last start's output goes first: the wait
# below would otherwise read its "site-sim ready" before the new site-sim's output replaced it.
rm -rf "$demo_dir/site" "$demo_dir/site-sim.out" "$demo_dir/site-sim.err"
"$site_sim" --dir "$demo_dir/site" --devices 3 --record events "$@" > "$demo_dir/site-sim.out" 2> "$demo_dir/site-sim.err" &
site_pid=$!
for _ in $(seq 1 600); do
    grep -q "site-sim ready" "$demo_dir/site-sim.out" 2>/dev/null && break
    kill -0 "$site_pid" 2>/dev/null || { cat "$demo_dir/site-sim.err" >&2; exit 1; }
    sleep 0.1
done
grep -q "site-sim ready" "$demo_dir/site-sim.out" || { echo "demo: site-sim never got ready" >&2; exit 1; }

# The client's directories, from the site's files, keeping what the operator set in the earlier
# runs (scripts/demo-client-files.sh).
bash scripts/demo-client-files.sh "$demo_dir"
bash scripts/run-in-namespace.sh "$demo_dir" "$program" > "$demo_dir/client.out" 2>&1 &
client_pid=$!
echo "demo: the client runs against the simulated site of $demo_dir/site (site.json, record.jsonl);" \
    "its log is $demo_dir/tmp/orvex-oculon.log. Ctrl-C ends both."

if [ -n "${DEMO_SCREENSHOT:-}" ]; then
    sleep "${DEMO_SCREENSHOT_AFTER:-40}"
    # The client's window alone, as an operator sees it: the alarm list (it opens with the first
    # alarm) and the first camera's window, picked from the Cameras menu and laid over the map's
    # lower right corner.
    window="$(xdotool search --onlyvisible --name '^Oculon' | head -n 1 || true)"
    if [ -z "$window" ]; then
        echo "demo: no client window to grab" >&2
        exit 1
    fi
    eval "$(xdotool getwindowgeometry --shell "$window")"
    main_x=$X main_y=$Y main_width=$WIDTH main_height=$HEIGHT
    xdotool mousemove $((main_x + main_width - 40)) $((main_y + 199)) click 1
    sleep 2
    xdotool mousemove $((main_x + main_width - 132)) $((main_y + 278)) click 1
    for _ in $(seq 1 100); do
        camera="$(xdotool search --onlyvisible --name '^Site 1: ' | head -n 1 || true)"
        [ -n "$camera" ] && break
        sleep 0.1
    done
    if [ -n "$camera" ]; then
        xdotool windowsize "$camera" 480 360
        xdotool windowmove "$camera" $((main_x + main_width - 500)) $((main_y + main_height - 370))
    fi
    sleep "${DEMO_SCREENSHOT_SETTLE:-8}"
    "$build_dir/bin/screen-grab" "$DEMO_SCREENSHOT" "$main_x" "$main_y" "$main_width" "$main_height"
    exit 0
fi
wait "$client_pid" || true
