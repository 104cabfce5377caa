#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing, builds, then
#   run    starts the client,
#   test   runs every test,
#   test-under-load  runs every test while low-priority busy loops keep every core busy (a
#          developer's check that the suite holds on a loaded machine; CI does not run it),
#   bench  runs the benchmarks,
#   demo   starts the client against a simulated site (scripts/demo.sh),
#   build  only builds.
# Every step is idempotent; BUILD_DIR and JOBS may be set from outside.
set -euo pipefail
cd "$(dirname "$0")/.."

command="${1:-build}"
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"

case "$command" in
    run | test | test-under-load | bench | demo | build) ;;
    *)
        echo "usage: $0 run|test|test-under-load|bench|demo|build" >&2
        exit 2
        ;;
esac

bash scripts/install-deps.sh
# Paths below the checkout are hashed relative to it, so a clone in another folder reuses the
# compiler cache of earlier builds.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$jobs"

case "$command" in
    run)
        # The client's directories, then the client on the display, or on a private X server that
        # a Ctrl-C leaves to the client's orderly exit (scripts/run-client.sh).
        exec bash scripts/run-client.sh "$build_dir/bin/orvex-oculon" "${@:2}"
        ;;
    test | test-under-load)
        cd "$build_dir"
        if [ "$command" = test-under-load ]; then
            # One busy loop per core this shell may run on (taskset narrows it), at the lowest
            # priority, ended with the run however it ends.
            load_pids=()
            stop_load() {
                for pid in "${load_pids[@]}"; do
                    kill "$pid" 2>/dev/null || true
                done
                wait "${load_pids[@]}" 2>/dev/null || true
            }
            trap stop_load EXIT
            for _ in $(seq "$(nproc)"); do
                nice -n 19 bash -c 'while :; do :; done' &
                load_pids+=("$!")
            done
            echo "load: ${#load_pids[@]} busy loops at nice 19"
        fi
        # The suites bind fixed ports on the loopback addresses of tests/support/LoopbackBlocks.h.
        # Each run moves that whole table by an offset no other run holds (a lock file per offset,
        # held until this script ends), so two checkouts can run their suites at once. Offset 0,
        # the table as written, is left to runs of ctest by hand.
        if [ -z "${ZELT_LOOPBACK_OFFSET:-}" ]; then
            for offset in $(seq 1 199); do
                exec {loopback_lock}>"/tmp/orvex-loopback-offset-$offset.lock"
                if flock -n "$loopback_lock"; then
                    export ZELT_LOOPBACK_OFFSET="$offset"
                    break
                fi
                exec {loopback_lock}>&-
            done
            echo "loopback addresses: table moved by ${ZELT_LOOPBACK_OFFSET:?no free loopback offset} (127.${ZELT_LOOPBACK_OFFSET}.x.y)"
        fi
        # A test that fails is run once more: the suites talk to real peers over loopback under
        # whatever else the machine runs, and a second failure still fails the run.
        # Most tests wait on peers and timers rather than compute (at four at once, a two-core
        # machine ran the suite with its cores half idle), so even a two-core machine runs six.
        test_jobs=$(( jobs < 6 ? 6 : jobs ))
        retry=(--repeat until-pass:2)
        if [ "$command" = test-under-load ]; then
            # More tests than cores, and no second chance: this run is there to show a test that
            # only holds on a quiet machine.
            test_jobs=$(( test_jobs * 3 / 2 ))
            retry=()
        fi
        # The run's own temporary folder, kept from one run of this build to the next. A run leaves
        # nothing in it but what the next run reuses: Qt's runtime folder, the PostgreSQL template
        # and the single-instance guard's key files. Anything else is named, removed and fails the
        # run, even when every test passed.
        run_tmp="${TMPDIR:-/tmp}/orvex-tests-$(id -u)-$(printf '%s' "$PWD" | cksum | cut -d' ' -f1)"
        mkdir -p "$run_tmp"
        exec {tmp_lock}>"$run_tmp/.run.lock"
        if ! flock -n "$tmp_lock"; then
            echo "another run of this build uses $run_tmp" >&2
            exit 1
        fi
        leftovers() {
            find "$run_tmp" -mindepth 1 -maxdepth 1 ! -name .run.lock ! -name 'runtime-*' \
                ! -name 'orvex-oculon-pg-template-*' ! -name 'qipc_sharedmemory_*' ! -name 'qipc_systemsem_*' "$@"
        }
        # What an interrupted run left is not this run's.
        leftovers -exec rm -rf {} +
        status=0
        QT_QPA_PLATFORM=offscreen TMPDIR="$run_tmp" ctest --output-on-failure -j "$test_jobs" --timeout 600 \
            "${retry[@]}" "${@:2}" || status=$?
        left=$(leftovers)
        if [ -n "$left" ]; then
            echo "The run left these in its temporary folder $run_tmp (now removed):" >&2
            leftovers -exec du -sh {} + >&2
            leftovers -exec rm -rf {} +
            [ "$status" -ne 0 ] || status=1
        fi
        exit "$status"
        ;;
    bench)
        cmake --build "$build_dir" --target run-benchmarks
        ;;
    demo)
        exec bash scripts/demo.sh "$build_dir" "${@:2}"
        ;;
    build) ;;
esac
