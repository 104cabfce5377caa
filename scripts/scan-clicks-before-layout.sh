#!/usr/bin/env bash
# Lists every click of the screen tests that lands before its window has laid out.
#
# Every screen test program checks each press that comes while a layout of its window is still
# pending (tests/support/ClickLayoutCheck.cpp), but on a quiet machine the window has mostly laid
# out already by the time a test clicks, and a click made too early goes unseen. Here a window's
# frame that lays items out comes only ZELT_LATE_LAYOUT_MS (200 by default) after the last change
# that asked for it, as on a busy machine, so that every click made within that time of a change
# to a layout is checked: the run fails, and this lists each such click once, with the test that
# made it. A test that fails otherwise here looked at or acted on something before the window had
# laid it out as well (an item that a view makes when it lays out); those are listed too, with a
# failure that a retry passed counted as one. Extra arguments go to ctest (for instance
# -R CameraPagesTest to scan some of the tests).
#
# Every test of every program that links the check runs: the programs are found in the build by
# the check in their symbol table, so a new screen test program is scanned without being named
# here, and a test is scanned whatever its suite is called.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
export ZELT_LATE_LAYOUT_MS="${ZELT_LATE_LAYOUT_MS:-200}"

BUILD_DIR="$build_dir" bash scripts/dev.sh build

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/log"

# Every test that ctest knows, with its number (its place in the list) and its program.
(cd "$build_dir" && ctest --show-only=json-v1 2>/dev/null) \
    | jq -r '.tests | to_entries[] | select(.value.command) | "\(.key + 1)\t\(.value.command[0])"' >"$work/tests"
checked=()
while IFS= read -r program; do
    # All of nm's list is read: a grep that stops at the first line fails the pipe.
    if [ "$(nm -C "$program" 2>/dev/null | grep -c 'ClickLayoutCheck::')" -gt 0 ]; then
        checked+=("$program")
    fi
done < <(cut -f2 "$work/tests" | sort -u)
if [ "${#checked[@]}" -eq 0 ]; then
    echo "no test program in $build_dir links the click check" >&2
    exit 1
fi
numbers=$(awk -F'\t' 'NR == FNR { checked[$0] = 1; next } ($2 in checked) { printf ",%s", $1 }' \
    <(printf '%s\n' "${checked[@]}") "$work/tests")
# ctest's list of tests to run: no range, then the numbers.
printf '0,0,0%s\n' "$numbers" >"$work/selection"
echo "Scanning $(tr ',' '\n' <<<"${numbers#,}" | wc -l) tests of ${#checked[@]} programs:"
printf '  %s\n' "${checked[@]##*/}"

status=0
BUILD_DIR="$build_dir" bash scripts/dev.sh test -I "$work/selection" "$@" 2>&1 | tee "$log" || status=$?

echo
echo "Clicks before the layout (frames held back by ${ZELT_LATE_LAYOUT_MS} ms):"
# A Qt Quick test names its function on the warning's line; a GoogleTest one in the lines that
# follow, up to its result.
found=$(awk '
    /^\[ RUN +\]/ { test = $NF }
    /A click before the window has laid out/ {
        line = $0
        sub(/^.*A click before the window has laid out: /, "", line)
        where = test
        if (match($0, /QWARN +: +[^ ]+/)) where = substr($0, RSTART + 9, RLENGTH - 9)
        gsub(/^ +/, "", where)
        print where ": " line
    }' "$log" | sort -u)
if [ -n "$found" ]; then
    printf '%s\n' "$found"
else
    echo "none"
fi

echo
echo "Tests that failed with the layouts held back (a retry that passed included):"
# ctest gives each attempt its own result line; a test that skipped itself did not fail.
failed=$(sed -n -E '/\*\*\*Skipped/d;/Test +#[0-9]+: .*\*\*\*/{s/^.*Test +#[0-9]+: //;s/ *\.* *\*\*\*.*$//;p}' "$log" \
    | sort -u)
if [ -n "$failed" ]; then
    printf '%s\n' "$failed"
    [ "$status" -ne 0 ] || status=1
else
    echo "none"
fi
[ -z "$found" ] || status=1
exit "$status"
