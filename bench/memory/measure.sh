#!/usr/bin/env bash
# Peak resident size (VmHWM) of the program with publishing off, measuring the bus simulator for a
# minute, against the memory reference (an empty window with a tray icon and a sound effect) and the same
# window with a menu, a line of text and a status bar; all three run offscreen (or on the platform
# QT_QPA_PLATFORM names) at the same time. Prints the figures, the ratios, and the libraries only the
# program maps.
#   bench/memory/measure.sh [build folder] [seconds] [rounds]
# With several rounds, one after the other, it prints each round's three figures and then their medians
# and the ratios of the medians: the references' own figures vary by up to a megabyte from run to run.
# Needs the targets kp36, KP36Kernel, kp36-bussim and bench_memory_reference.
set -euo pipefail
bin=$(realpath "${1:-build}")/bin
seconds=${2:-60}
rounds=${3:-1}
if [ "$rounds" -gt 1 ]; then
    figures=$(for round in $(seq "$rounds"); do
        "$0" "${1:-build}" "$seconds" 1 2>/dev/null | awk -v r="$round" '
            /^program/ { p = $3 } /^reference  / { e = $3 } /^reference with/ { t = $5 }
            END { printf "round %d: program %d kB, reference %d kB, reference with text %d kB\n", r, p, e, t }'
    done)
    echo "$figures"
    echo "$figures" | awk '
        { p[NR] = $4; e[NR] = $7; t[NR] = $12 }
        function median(a, n,   i, j, x) {
            for (i = 2; i <= n; ++i) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; --j) a[j + 1] = a[j]; a[j + 1] = x }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END {
            mp = median(p, NR); me = median(e, NR); mt = median(t, NR)
            printf "medians of %d rounds: program %d kB, reference %d kB, reference with text %d kB\n", NR, mp, me, mt
            printf "ratio of the medians %.3f (%.3f to the reference with text)\n", mp / me, mp / mt
        }'
    exit 0
fi
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} LC_ALL=C.UTF-8 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
       XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/kp36" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Measuring from the start on COM8, publishing off.
printf '%s\n' '[HKEY_CURRENT_USER\Software\kp36\GENERAL]' '"AutoRun"="1"' '"SignalUse"="0"' \
    '"PORT"=dword:00000008' '' '[HKEY_CURRENT_USER\Software\kp36\MQTT]' '"Use"=dword:00000000' \
    > "$XDG_CONFIG_HOME/kp36/settings.reg"

# The simulator ends when its input does: a pipe held open by this script keeps it running.
mkfifo "$work/busctl"
"$bin/kp36-bussim" "$work/bus" DS18B20 < "$work/busctl" > "$work/bussim.log" 2>&1 &
pids+=($!)
exec 3> "$work/busctl"
for _ in $(seq 50); do [ -e "$work/bus" ] && break; sleep 0.1; done
KP36_PORTS="COM8=$work/bus" "$bin/kp36" > "$work/kp36.log" 2>&1 &
kp36=$!
pids+=($kp36)
"$bin/bench_memory_reference" "$seconds" > "$work/reference.txt" &
reference=$!
pids+=($reference)
"$bin/bench_memory_reference" "$seconds" --text > "$work/text.txt" &
text=$!
pids+=($text)

sleep "$seconds"
kb() { awk -v k="$1:" '$1 == k { print $2 }' "$2"; }
cp "/proc/$kp36/status" "$work/kp36.status"
grep -o '/[^ ]*\.so[^ ]*' "/proc/$kp36/maps" | sort -u > "$work/kp36.maps"
wait "$reference" "$text"
KP36_SHOW_MAPS=1 "$bin/bench_memory_reference" 0 | sed -n 's/^  //p' | sort -u > "$work/reference.maps"

program=$(kb VmHWM "$work/kp36.status")
empty=$(awk '$1 == "VmHWM" { print $2 }' "$work/reference.txt")
texted=$(awk '$1 == "VmHWM" { print $2 }' "$work/text.txt")
mib() { echo "$1 / 1024" | bc -l; }
printf 'program             VmHWM %6d kB (%.1f MiB), %d libraries\n' "$program" "$(mib "$program")" \
    "$(wc -l < "$work/kp36.maps")"
printf 'reference           VmHWM %6d kB (%.1f MiB), %d libraries\n' "$empty" "$(mib "$empty")" \
    "$(wc -l < "$work/reference.maps")"
printf 'reference with text VmHWM %6d kB (%.1f MiB)\n' "$texted" "$(mib "$texted")"
printf 'ratio %.3f (%.3f to the reference with text)\n' "$(echo "$program / $empty" | bc -l)" \
    "$(echo "$program / $texted" | bc -l)"
# A run that measured: the data file has its readings (one every period of the sensor).
readings=$(cat "$XDG_DATA_HOME"/kp36/DATA/* 2>/dev/null | wc -l)
echo "readings logged by the program: $readings"
echo "mapped by the program only:"
comm -23 "$work/kp36.maps" "$work/reference.maps" | sed 's/^/  /'
grep -q . "$work/kp36.log" && { echo "the program said:"; sed 's/^/  /' "$work/kp36.log"; } || true
