#!/usr/bin/env bash
# Fails, naming them, if processes of a test run are still running: every process that carries
# the run's mark BLOCKEDIT_TEST_RUN in its environment (./test.sh sets it, and every process it
# starts inherits it), but for this check and the processes that started it. Processes that are
# ending get a few seconds to go.
#   tools/check_nothing_left.sh
set -euo pipefail

[[ -n "${BLOCKEDIT_TEST_RUN:-}" ]] || { echo "$0: run from a test run that set BLOCKEDIT_TEST_RUN" >&2; exit 2; }
readonly GRACE_SECONDS=10

# This process and those that started it, as " PID PID ... ".
ancestors=" "
pid=$$
while [[ "$pid" -gt 1 ]]; do
    ancestors+="$pid "
    pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 1)
done

# "PID COMMAND LINE" of every other process with the mark, one a line.
marked_processes() {
    local process pid
    for process in /proc/[0-9]*; do
        pid=${process#/proc/}
        [[ "$ancestors" != *" $pid "* ]] || continue
        # Our own short-lived helpers (this loop's reads) are children of this shell.
        [[ "$(awk '/^PPid:/ { print $2 }' "$process/status" 2>/dev/null)" != "$$" ]] || continue
        tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "BLOCKEDIT_TEST_RUN=$BLOCKEDIT_TEST_RUN" || continue
        echo "$pid $(tr '\0' ' ' 2>/dev/null <"$process/cmdline")"
    done
}

deadline=$((SECONDS + GRACE_SECONDS))
while left=$(marked_processes) && [[ -n "$left" ]]; do
    if ((SECONDS >= deadline)); then
        echo "FAIL: processes that the test run started are still running ${GRACE_SECONDS} s after it:" >&2
        echo "$left" >&2
        exit 1
    fi
    sleep 0.1
done
echo "ok: no process of the test run is left"
