# Sourced by the scripts that run programs on a private X screen: a shell function library,
# not a program.
#
# start_private_xvfb SCREEN LOG
#   Starts Xvfb with SCREEN (WIDTHxHEIGHTxDEPTH), its messages in LOG, on a display number it
#   picks itself (-displayfd, so that runs in parallel never race for one), with -noreset so
#   that settings made while it runs survive its last client going. Waits until it answers,
#   then exports DISPLAY and sets XVFB_PID. Returns 1 if it does not come up.
# stop_private_xvfb
#   Ends that Xvfb, if any, and waits for it.

start_private_xvfb() {
    local screen=$1 log=$2 numberFile tries=0
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$numberFile" 2>"$log" &
    XVFB_PID=$!
    until [[ -s $numberFile ]] && xdpyinfo -display ":$(<"$numberFile")" >/dev/null 2>&1; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null || ((++tries > 200)); then
            rm -f "$numberFile"
            stop_private_xvfb
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$(<"$numberFile")"
    rm -f "$numberFile"
}

stop_private_xvfb() {
    if [[ -n ${XVFB_PID:-} ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}
