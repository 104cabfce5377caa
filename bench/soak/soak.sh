#!/usr/bin/env bash
# Soak: the real client under Xvfb against simulated sites of 10 and of 50 device services with
# 200 targets each at 5 Hz, ten minutes each. Reports, per size, the client's CPU (per cent of one
# core, and per device), its resident set at the early mark (minute 2) and at the end (minute 10),
# the main window's frame intervals (median, 95th and 99th percentile, from the client's frame
# log) and the longest stall of its GUI thread, and checks the goals: resident set growth at most
# 5 % between the marks, no stall over 200 ms, CPU per device at the larger size no worse than at
# the smaller one.
#   bash bench/soak/soak.sh BUILD_DIR
# SOAK_MINUTES (10), SOAK_SIZES ("10 50"), SOAK_TARGETS (200), SOAK_RATE (5) and SOAK_DIR
# (BUILD_DIR/soak) change the run; the early mark is minute 2, or a fifth of a shorter run.
# SOAK_CLIENT_CPUS and SOAK_SIM_CPUS (taskset lists, e.g. "6,7" and "2-5") pin the client with its
# X server and the simulations to their own cores, so that one side's load does not show as the
# other's figures; both are unpinned by default. SOAK_CLIENT_WRAPPER (words split at blanks, e.g.
# "heaptrack -o /tmp/soak.heap" or "env MALLOC_ARENA_MAX=2") goes before the client's command
# inside its namespace; the figures are those of the client's own process, found under the wrapper.
# SOAK_DIR/DEVICES/rss.txt holds the client's resident set (seconds since start, kB) every ten seconds.
# The simulations take the loopback addresses from SOAK_FIRST_ADDRESS (127.0.4.1) on, ten devices and
# sixteen addresses to a process, so that a second soak beside a running one takes another block
# (e.g. 127.0.6.1); the X server takes the first free display from :90.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
minutes="${SOAK_MINUTES:-10}"
sizes="${SOAK_SIZES:-10 50}"
targets="${SOAK_TARGETS:-200}"
rate="${SOAK_RATE:-5}"
first_address="${SOAK_FIRST_ADDRESS:-127.0.4.1}"
address_prefix="${first_address%.*}"
address_last="${first_address##*.}"
soak_dir="${SOAK_DIR:-$build_dir/soak}"
program="$build_dir/bin/orvex-oculon"
site_sim="$build_dir/bin/site-sim"
per_process=10
client_pin=()
sim_pin=()
client_wrapper=()
read -r -a client_wrapper <<< "${SOAK_CLIENT_WRAPPER:-}"
[ -n "${SOAK_CLIENT_CPUS:-}" ] && client_pin=(taskset -c "$SOAK_CLIENT_CPUS")
[ -n "${SOAK_SIM_CPUS:-}" ] && sim_pin=(taskset -c "$SOAK_SIM_CPUS")

duration=$(python3 -c "print(int(float('$minutes') * 60))")
early=$(( duration / 5 < 120 ? duration / 5 : 120 ))

pids=()
xvfb_pid=""
client=""
launcher=""
sleeper=""
# Sleeps $1 seconds in a way a signal interrupts: the shell runs its traps only between commands.
pause() {
    sleep "$1" &
    sleeper=$!
    wait "$sleeper"
    sleeper=""
}
# Waits up to $2 tenths of a second for the processes $3... to end.
wait_ended() {
    local tenths="$1" alive pid
    shift
    for _ in $(seq 1 "$tenths"); do
        alive=""
        for pid in "$@"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [ -z "$alive" ] && return 0
        sleep 0.1
    done
}
cleanup() {
    [ -n "$sleeper" ] && { kill -TERM "$sleeper" 2>/dev/null || true; }
    # The client first, and then its launcher given the time to end by itself: a wrapper that stays
    # as the client's parent (heaptrack) finishes its output only after the client has ended.
    if [ -n "$client" ]; then
        kill -TERM "$client" 2>/dev/null || true
        wait_ended 300 "$client"
        kill -KILL "$client" 2>/dev/null || true
        wait_ended 3000 "$launcher"
        client=""
    fi
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    wait_ended 100 "${pids[@]}"
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    pids=()
    if [ -n "$xvfb_pid" ]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Clock ticks of user and system time, and the resident set in kB, of one process.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
# The process running the client's program in the tree under $1 (sudo, a wrapper's shell), or none.
program_in_tree() {
    local queue=("$1") pid
    while [ "${#queue[@]}" -gt 0 ]; do
        pid="${queue[0]}"
        queue=("${queue[@]:1}")
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ] && { echo "$pid"; return; }
        queue+=($(pgrep -P "$pid" || true))
    done
}

results="$soak_dir/results.jsonl"
mkdir -p "$soak_dir"
: > "$results"

for devices in $sizes; do
    run_dir="$soak_dir/$devices"
    rm -rf "$run_dir"
    mkdir -p "$run_dir/root/etc" "$run_dir/root/var/cache" "$run_dir/root/tmp"

    for number in $(seq 90 130); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    "${client_pin[@]}" Xvfb ":$number" -screen 0 1600x900x24 -nolisten tcp > "$run_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number" LIBGL_ALWAYS_SOFTWARE=1

    # The site, ten devices to a simulation; the first also serves the archive. No cameras: the
    # client opens video only in camera windows, which the soak leaves closed.
    processes=$(( (devices + per_process - 1) / per_process ))
    for k in $(seq 0 $(( processes - 1 ))); do
        count=$(( devices - k * per_process < per_process ? devices - k * per_process : per_process ))
        archive=(--no-archive)
        [ "$k" -eq 0 ] && archive=()
        "${sim_pin[@]}" "$site_sim" --dir "$run_dir/site-$k" --devices "$count" --site-devices "$devices" \
            --first-index $(( k * per_process )) --first-address "$address_prefix.$(( address_last + k * 16 ))" \
            --targets "$targets" --rate "$rate" --no-cameras "${archive[@]}" --record events \
            > "$run_dir/site-$k.out" 2> "$run_dir/site-$k.err" &
        pids+=($!)
    done
    for k in $(seq 0 $(( processes - 1 ))); do
        for _ in $(seq 1 1200); do
            grep -q "site-sim ready" "$run_dir/site-$k.out" 2>/dev/null && break
            sleep 0.1
        done
        grep -q "site-sim ready" "$run_dir/site-$k.out" || { echo "soak: simulation $k never got ready" >&2; exit 1; }
    done

    # One device list of all simulations; the rest of the client's files from the first.
    cp "$run_dir/site-0/client/"* "$run_dir/root/var/cache/"
    python3 - "$run_dir" "$processes" << 'EOF'
import json, sys
run, processes = sys.argv[1], int(sys.argv[2])
devices = []
for k in range(processes):
    with open(f"{run}/site-{k}/client/orvex-oculon_devices.json") as f:
        devices += json.load(f)["devices"]
with open(f"{run}/root/var/cache/orvex-oculon_devices.json", "w") as f:
    json.dump({"devices": devices}, f)
EOF
    cp "$run_dir/site-0/etc/orvex-oculon.yaml" "$run_dir/root/etc/"
    cp src/orvex-oculon/orvex-oculon.log.ini "$run_dir/root/etc/"

    OCULON_FRAME_LOG="$run_dir/root/tmp/frames.jsonl" \
        "${client_pin[@]}" bash scripts/run-in-namespace.sh "$run_dir/root" "${client_wrapper[@]}" "$program" > "$run_dir/client.out" 2>&1 &
    launcher=$!
    pids+=("$launcher")
    for _ in $(seq 1 300); do
        client=$(program_in_tree "$launcher")
        [ -n "$client" ] && break
        sleep 0.1
    done
    [ -n "$client" ] || { echo "soak: the client never started" >&2; tail "$run_dir/client.out" >&2; exit 1; }
    sleep 2

    echo "soak: $devices devices x $targets targets at $rate Hz for $minutes min (client $client)"
    # The resident set every ten seconds, to tell a set that levels off from one that keeps growing.
    (
        start=$SECONDS
        while rss=$(rss_kb "$client" 2>/dev/null) && [ -n "$rss" ]; do
            echo "$(( SECONDS - start + 2 )) $rss"
            sleep 10
        done
    ) > "$run_dir/rss.txt" &
    pids+=($!)
    pause "$early"
    kill -0 "$client" 2>/dev/null || { echo "soak: the client ended early" >&2; tail "$run_dir/client.out" >&2; exit 1; }
    ticks_early=$(cpu_ticks "$client")
    rss_early=$(rss_kb "$client")
    pause $(( duration - early ))
    kill -0 "$client" 2>/dev/null || { echo "soak: the client ended early" >&2; tail "$run_dir/client.out" >&2; exit 1; }
    ticks_end=$(cpu_ticks "$client")
    rss_end=$(rss_kb "$client")
    "$build_dir/bin/screen-grab" "$run_dir/screen.png" || true

    python3 - "$results" "$devices" "$run_dir/root/tmp/frames.jsonl" "$early" "$(( duration - early ))" \
        "$ticks_early" "$ticks_end" "$(getconf CLK_TCK)" "$rss_early" "$rss_end" << 'EOF'
import json, sys
results, devices, frames, early, span = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
ticks_early, ticks_end, tck, rss_early, rss_end = (float(v) for v in sys.argv[6:11])
intervals, stall = [], 0.0
try:
    with open(frames) as f:
        for line in f:
            record = json.loads(line)
            if record["t"] >= early:
                intervals += record["intervals"]
                stall = max(stall, record["stall"])
except FileNotFoundError:
    pass
intervals.sort()
def pick(q):
    return intervals[min(len(intervals) - 1, int(q * len(intervals)))] if intervals else None
cpu = 100.0 * (ticks_end - ticks_early) / tck / span
row = {"devices": devices, "cpu_percent": round(cpu, 1), "cpu_per_device": round(cpu / devices, 2),
       "rss_early_mb": round(rss_early / 1024, 1), "rss_end_mb": round(rss_end / 1024, 1),
       "rss_growth_percent": round(100.0 * (rss_end - rss_early) / rss_early, 1),
       "frames": len(intervals), "frame_median_ms": pick(0.5), "frame_p95_ms": pick(0.95),
       "frame_p99_ms": pick(0.99), "longest_stall_ms": round(stall, 1)}
with open(results, "a") as f:
    f.write(json.dumps(row) + "\n")
print(json.dumps(row))
EOF
    cleanup
done

python3 - "$results" << 'EOF'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
print("devices  cpu%%   cpu%%/dev  rss early MB  rss end MB  growth%%  frame median/p95/p99 ms  stall ms" % ())
for r in rows:
    print(f"{r['devices']:7d}  {r['cpu_percent']:5.1f}  {r['cpu_per_device']:8.2f}  {r['rss_early_mb']:12.1f}  "
          f"{r['rss_end_mb']:10.1f}  {r['rss_growth_percent']:7.1f}  "
          f"{r['frame_median_ms']}/{r['frame_p95_ms']}/{r['frame_p99_ms']}  {r['longest_stall_ms']:8.1f}")
goals = []
for r in rows:
    goals.append((f"{r['devices']} devices: resident set growth <= 5 %", r["rss_growth_percent"] <= 5))
    goals.append((f"{r['devices']} devices: no stall over 200 ms", r["longest_stall_ms"] <= 200))
if len(rows) >= 2:
    small, large = min(rows, key=lambda r: r["devices"]), max(rows, key=lambda r: r["devices"])
    goals.append((f"CPU per device at {large['devices']} no worse than at {small['devices']}",
                  large["cpu_per_device"] <= small["cpu_per_device"]))
for text, met in goals:
    print(("met     " if met else "MISSED  ") + text)
EOF
