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
# laid it out as well (an item that a view makes when it lays out). Extra arguments go to ctest
# (for instance -R test_oculon_camera_panels to scan one program).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
export ZELT_LATE_LAYOUT_MS="${ZELT_LATE_LAYOUT_MS:-200}"
# The Qt Quick test programs and the GoogleTest screen tests: the programs that link the check.
screen_tests='test_oculon_(camera_panels|camera_refusals|device_pages|shell|shell_mixed_locale|quick)$|Screens?Test\.'

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
BUILD_DIR="$build_dir" bash scripts/dev.sh test -R "$screen_tests" "$@" 2>&1 | tee "$log" || status=$?

echo
echo "Clicks before the layout (frames held back by ${ZELT_LATE_LAYOUT_MS} ms):"
# A Qt Quick test names its function on the warning's line; a GoogleTest one in the lines that
# follow, up to its result.
found=$(awk '
    /^[0-9]+\/[0-9]+ Test +#[0-9]+:|Test +#[0-9]+:/ { program = $0 }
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
    exit 1
fi
echo "none"
if [ "$status" -ne 0 ]; then
    echo "Other failures with the layouts held back: see the run above."
fi
exit "$status"
