#!/usr/bin/env bash
# The open editor's CPU cost in the Standalone application, as a user gets
# it on a machine without a GPU: on a virtual display (Xvfb) with Mesa's
# software OpenGL (llvmpipe), where the editor finds that renderer and
# paints in software (llvmpipe's threads, started by that probe, stay idle),
# while audio runs through JACK's dummy backend (a real audio thread
# without a sound card) with a 240 bpm click at the input, so the meters
# move. For each scale, CPU share of one core over the measured seconds,
# per thread of the application and for the X server.
#   bench/editor-cpu.sh [SECONDS] [BUILD_FOLDER]
# TB_BENCH_XVFB_OPTIONS="-extension GLX" gives a display without OpenGL,
# where the window paints in software too.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
build=$(realpath "${2:-build}")
app="$build/TulmoBrakon_artefacts/Release/Standalone/Tulmo Brakon"

if [[ -z ${TB_BENCH_ON_DISPLAY:-} ]]; then
    [[ -x $app ]] || { echo "no Standalone at $app: build first" >&2; exit 1; }
    for tool in jackd jack_metro jack_connect jack_lsp jack_wait xvfb-run xdotool xwininfo; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup" >&2; exit 1; }
    done
    TB_BENCH_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 2000x2000x24 ${TB_BENCH_XVFB_OPTIONS:-}" "$0" "$seconds" "$build"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/editor-cpu.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A fresh user whose Standalone plays through JACK, its input not muted.
mkdir -p "$work/home/.config"
cat > "$work/home/.config/Tulmo Brakon.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
SETTINGS
export HOME=$work/home XDG_DATA_HOME=$work/data
# A JACK server of its own (one name: JACK keeps a small table of servers).
export JACK_DEFAULT_SERVER=tb-editor-bench

jackd --no-realtime -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait -w -t 10 > /dev/null || { echo "jackd did not start:" >&2; cat "$work/jackd.log" >&2; exit 1; }

"$app" > "$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

wait_for() { # SECONDS COMMAND...
    local tries=$(( $1 * 10 )); shift
    until "$@" > /dev/null 2>&1; do
        (( --tries > 0 )) || return 1
        sleep 0.1
    done
}
# JUCE maps its window small, then gives it the editor's size.
has_window() {
    local id WIDTH=0
    id=$(xdotool search --name '^Tulmo Brakon$' | head -n 1)
    [[ -n $id ]] && eval "$(xdotool getwindowgeometry --shell "$id")" && (( WIDTH >= 470 ))
}
has_ports() { jack_lsp | grep -q '^Tulmo Brakon:in_1$'; }
has_click() { jack_lsp | grep -q '^click:240_bpm$'; }
wait_for 20 has_window || { echo "the Standalone opened no window" >&2; exit 1; }
wait_for 10 has_ports || { echo "the Standalone did not join JACK:" >&2; cat "$work/app.log" >&2; exit 1; }
wid=$(xdotool search --name '^Tulmo Brakon$' | head -n 1)

jack_metro -b 240 -D 150 -A 0.5 -f 440 -n click > /dev/null 2>&1 &
pids+=($!)
wait_for 5 has_click || { echo "jack_metro did not start" >&2; exit 1; }
jack_connect click:240_bpm "Tulmo Brakon:in_1"
jack_connect click:240_bpm "Tulmo Brakon:in_2"

display_number=${DISPLAY#:}
xvfb_pid=$(pgrep -f "^Xvfb :${display_number%%.*}( |$)" | head -n 1 || true)

# CPU time in nanoseconds (the scheduler's own count, exact also for the
# audio thread's short bursts, which clock ticks miss): "tid name ns" for
# every thread of the application.
thread_times() {
    for task in /proc/"$app_pid"/task/*; do
        local tid=${task##*/}
        printf '%s\t%s\t%s\n' "$tid" "$(cat "$task/comm")" "$(awk '{ print $1 }' "$task/schedstat")"
    done
}
process_time() { awk '{ print $1 }' "/proc/$1/schedstat"; }

measure() { # LABEL
    # The pointer away from the window: nothing is hovered.
    xdotool mousemove 5 5
    sleep 2
    thread_times > "$work/before"
    local xvfb_before=0
    [[ -n $xvfb_pid ]] && xvfb_before=$(process_time "$xvfb_pid")
    sleep "$seconds"
    thread_times > "$work/after"
    local xvfb_after=0
    [[ -n $xvfb_pid ]] && xvfb_after=$(process_time "$xvfb_pid")

    echo "== $1: CPU share of one core over ${seconds} s"
    join -t $'\t' <(sort "$work/before") <(sort "$work/after") | awk -F'\t' -v main="$app_pid" -v s="$seconds" '
        { d = ($5 - $3) * 100.0 / (s * 1e9); total += d
          name = ($1 == main) ? "message thread" : ($2 ~ /^llvmpipe/ ? "llvmpipe (software OpenGL)" : $2)
          if ($1 != main && $2 == "Tulmo Brakon") name = "other application threads (JACK audio among them)"
          share[name] += d }
        END { for (n in share) printf "  %-52s %6.2f %%\n", n, share[n]
              printf "  %-52s %6.2f %%\n", "whole application", total }' | sort -k1,1
    [[ -n $xvfb_pid ]] && awk -v d=$(( xvfb_after - xvfb_before )) -v s="$seconds" \
        'BEGIN { printf "  %-52s %6.2f %%\n", "X server (Xvfb)", d * 100.0 / (s * 1e9) }'
}

# Where the editor lies: its OpenGL window, else the window less the frame
# it had at the editor's first size (470 x 588 between equal side borders).
editor_geometry() {
    local child X Y WIDTH HEIGHT
    child=$(xwininfo -children -id "$wid" | awk '$1 ~ /^0x/ && /[0-9]+x[0-9]+\+/ { print $1; exit }')
    if [[ -n $child ]]; then
        xwininfo -id "$child" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
        return
    fi
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo $(( X + frame_side )) $(( Y + frame_top )) $(( WIDTH - 2 * frame_side )) $(( HEIGHT - frame_top - frame_side ))
}

eval "$(xdotool getwindowgeometry --shell "$wid")"
frame_side=$(( (WIDTH - 470) / 2 )) frame_top=$(( HEIGHT - 588 - (WIDTH - 470) / 2 ))
read -r ex ey ew eh <<< "$(editor_geometry)"
measure "scale 1 (${ew}x${eh})"

# Twice the size: the resize corner dragged far out.
xdotool mousemove $(( ex + ew - 5 )) $(( ey + eh - 5 )) mousedown 1 mousemove $(( ex + ew + 100 )) $(( ey + eh + 100 )) \
        mousemove $(( ex + 1500 )) $(( ey + 1500 )) mouseup 1
sleep 2
read -r ex ey ew eh <<< "$(editor_geometry)"
measure "scale 2 (${ew}x${eh})"
