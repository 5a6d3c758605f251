# What the end-to-end test scripts share. Sourced, not run.

# Sets up a private folder, $work, and a list for the processes the script
# starts, $pids: both gone when the script ends, however it ends.
make_work() {
    work=$(mktemp -d)
    chmod 700 "$work"
    pids=()
    trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT
}

# Waits for a process of $pids to end, takes it off the list and returns
# its exit code: once ended, its number may soon be another process's, on a
# busy machine within the test, which the cleanup must then not kill.
reap() {
    local code=0 p kept=()
    wait "$1" || code=$?
    for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
    pids=("${kept[@]}")
    return "$code"
}

# Runs a command every tenth of a second until it succeeds, at most N times:
# within N command...
within() {
    local tenths=$1
    shift
    for _ in $(seq 1 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
