#!/usr/bin/env bash
# Times the plug-in's LV2 against the peer chain of free LV2 plug-ins in one
# run: CPU seconds per 60 s of stereo 48 kHz audio at blocks 64 and 256 and
# the ratio ours/peers, the same on 60 s of digital silence and on a 2 s
# burst followed by 58 s of silence, then what that burst and silence costs
# against signal, with the host flushing denormals and without.
#   bench/chain-vs-peers.sh [RUNS]   (RUNS rounds of peers-then-ours, default 3)
# TB_BENCH_LV2=DIR times the bundle in that LV2 folder instead of building
# one (a copy kept from the build before a change, say).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
runs=${1:-3}

# The shared bench lies beside the main checkout, also when run from a worktree.
peers=$repo/../shared/bench
[[ -d $peers ]] || peers=$(dirname "$(git rev-parse --path-format=absolute --git-common-dir)")/../shared/bench
peers=$(realpath "$peers")

if [[ -n ${TB_BENCH_LV2:-} ]]; then
    lv2dir=$(realpath "$TB_BENCH_LV2")
else
    build=$repo/build
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target TulmoBrakon_LV2 -j "${TB_JOBS:-8}" >/dev/null
    lv2dir=$build/TulmoBrakon_artefacts/Release/LV2
fi
uri=https://denortarno.example/plugins/tulmo-brakon

export BENCH_WORK=${BENCH_WORK:-/tmp/peer-bench}
work=$BENCH_WORK
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
declare -A ours peer ratio
# Round by round: the peers once, then ours once, so a change in the
# machine's load falls on both; medians of the rounds (the ratio's median
# is taken over the rounds' own ratios).
against_peers() { # name block [peer-chain.sh flags] -> ours[name], peer[name], ratio[name]
    local name=$1 block=$2 out rounds=""
    shift 2
    for _ in $(seq "$runs"); do
        out=$("$peers/peer-chain.sh" -b "$block" -r 1 -p "$lv2dir" -u "$uri" "$@")
        rounds+="$(sed -n 's/^ours=\([0-9.]*\).*/\1/p' <<<"$out") $(sed -n 's/^peers_total=\([0-9.]*\).*/\1/p' <<<"$out")"$'\n'
    done
    echo "$out"
    ours[$name]=$(awk 'NF { print $1 }' <<<"$rounds" | median)
    peer[$name]=$(awk 'NF { print $2 }' <<<"$rounds" | median)
    ratio[$name]=$(awk 'NF { print $1 / $2 }' <<<"$rounds" | median)
}
for block in 256 64; do
    against_peers "block $block" "$block"
done

# Digital silence, and a burst of the same noise followed by silence (the
# reverb and echo tails ring out, then the chain may rest).
sox -n -r 48000 -c 2 -b 24 "$work/silence.wav" trim 0 60
sox "$work/in.wav" "$work/burst.wav" trim 0 2 pad 0 58
against_peers "silence" 256 -i "$work/silence.wav"
against_peers "burst" 256 -i "$work/burst.wav"

export LV2_PATH="$lv2dir:${LV2_PATH:-/usr/lib/lv2}"
cpu() { # wav [lv2cpu flags] -> CPU seconds of one run
    local wav=$1; shift
    "$work/lv2cpu" -b 256 "$@" "$wav" "$uri" 2>/dev/null | sed -n 's/.*run_cpu=\([0-9.]*\).*/\1/p'
}
# Signal and tail runs alternate, so a change in the machine's load falls on both.
declare -A signal tail tailRatio
for mode in ftz noftz; do
    flags=(); [[ $mode == noftz ]] && flags=(-noftz)
    pairs=$(for _ in $(seq "$runs"); do echo "$(cpu "$work/in.wav" "${flags[@]}") $(cpu "$work/burst.wav" "${flags[@]}")"; done)
    signal[$mode]=$(awk '{ print $1 }' <<<"$pairs" | median)
    tail[$mode]=$(awk '{ print $2 }' <<<"$pairs" | median)
    tailRatio[$mode]=$(awk '{ print $2 / $1 }' <<<"$pairs" | median)
done

echo
echo "CPU seconds per 60 s of stereo 48 kHz audio (median of $runs rounds)"
for name in "block 256" "block 64" "silence" "burst"; do
    awk -v n="$name" -v o="${ours[$name]}" -v p="${peer[$name]}" -v r="${ratio[$name]}" \
        'BEGIN { printf "%-10s ours %.3f  peers %.3f  ours/peers %.3f (median of the rounds)\n", n ":", o, p, r }'
done
awk -v a="${ours[block 64]}" -v b="${ours[block 256]}" 'BEGIN { printf "ours block 64 / block 256: %.3f\n", a / b }'
for mode in ftz noftz; do
    awk -v m="$mode" -v s="${signal[$mode]}" -v t="${tail[$mode]}" -v r="${tailRatio[$mode]}" \
        'BEGIN { printf "silent tail (%s): burst+silence %.3f  signal %.3f  tail/signal %.3f (median of pairs)\n", m, t, s, r }'
done
