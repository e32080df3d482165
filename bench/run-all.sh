#!/usr/bin/env bash
# Measures Pellumbra's speed and prints one markdown table per measurement:
#  1. the scatter alone, in kernel-weight applications per second, on one
#     worker and on every core, and the plain column loop against the vector
#     ones, in the scatter and alone on one long row (pellumbra_bench);
#  1b. the scatter alone on a noisy depth, whose neighbouring splats pick
#     kernels of different sizes, on one worker and on every core;
#  2. the kernel table alone, per blur style, on one worker and on every core
#     (pellumbra_bench), with its speed-up at 96 px and its share of the
#     all-core render at "MaxBlurSize" 5;
#  3. the whole render of the 1920 x 1080 sample scene through the pellumbra
#     host at "MaxBlurSize" 1, 2.5 and 5, on one worker and on every core:
#     wall time, the tool's own timing line (the scatter) and peak resident
#     memory (/usr/bin/time -v);
#  4. the whole command against oiiotool reading and writing the same file:
#     the render of the 1920 x 1080 sample at "MaxBlurSize" 0, 1 and 5 on
#     every core, in runs interleaved with oiiotool's, their medians, the
#     median of the pairs' ratios and the page faults of each command.
# Usage: bench/run-all.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -f scripts/install-deps.sh ]; then
  bash scripts/install-deps.sh --bench
fi

build=${1:-build}
cores=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLUMBRA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$cores" --target pellumbra_bench pellumbra_host make_sample_scene >/dev/null

work="$build/bench-run"
mkdir -p "$work"
scene="$work/sample-1920x1080.exr"
if [ ! -f "$scene" ]; then
  "$build/bin/make_sample_scene" "$scene" 1920 1080
fi

# The benchmarks, three times each in random order, so that a ratio compares
# runs made at the same moments of a shared machine; medians are reported.
echo "Running the benchmarks (a few minutes)..." >&2
"$build/bin/pellumbra_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true --benchmark_format=json >"$work/bench.json" 2>/dev/null

# The settings of every render but its "MaxBlurSize".
settings=(--set SettingsType=Simple --set FocusPosition=4.6 --set BlurStyle=Polygon --set PolygonSideCount=6)

# One render: "WALL_S SCATTER_MS PEAK_MB".
render() {
  local blur=$1 threads=$2 log="$work/render-$1-$2.log"
  /usr/bin/time -v "$build/bin/pellumbra" render "$scene" -o "$work/render-$blur.exr" \
    "${settings[@]}" --set MaxBlurSize="$blur" --threads "$threads" 2>"$log" >/dev/null
  awk '
    /processing time:/ { scatter = $(NF - 1) }
    /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); wall = t[n] + (n > 1 ? 60 * t[n - 1] : 0) + (n > 2 ? 3600 * t[n - 2] : 0) }
    /Maximum resident set size/ { peak = $NF / 1024 }
    END { printf "%.2f %s %.0f\n", wall, scatter == "" ? "-" : scatter, peak }' "$log"
}

# The middle value of each column of three runs.
medians() {
  awk '{ for (c = 1; c <= NF; ++c) v[c, NR] = $c }
    END { for (c = 1; c <= NF; ++c) {
            a = v[c, 1]; b = v[c, 2]; d = v[c, 3]
            m = (a + 0 <= b + 0) ? ((b + 0 <= d + 0) ? b : ((a + 0 <= d + 0) ? d : a)) \
                                 : ((a + 0 <= d + 0) ? a : ((b + 0 <= d + 0) ? d : b))
            printf "%s%s", m, (c < NF ? " " : "\n") } }'
}

echo "Rendering the sample scene, three times at each setting..." >&2
renders="$work/renders.txt"
: >"$renders"
for blur in 1 2.5 5; do
  for threads in 1 "$cores"; do
    echo "$blur $threads $(for run in 1 2 3; do render "$blur" "$threads"; done | medians)" >>"$renders"
  done
done

# The whole command against oiiotool on the same file. The faults are perf's
# count where perf can count them here, else GNU time's minor and major ones.
if command -v perf >/dev/null 2>&1 && perf stat -e page-faults true >/dev/null 2>&1; then
  faultCounter="perf stat -e page-faults"
else
  faultCounter="/usr/bin/time -v (minor and major faults)"
fi

# One run of a command: "WALL_S PAGE_FAULTS".
measured() {
  local counted="$work/measured.txt" start end
  start=$EPOCHREALTIME
  if [ "$faultCounter" = "perf stat -e page-faults" ]; then
    perf stat -x, -e page-faults -o "$counted" -- "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -F, -v start="$start" -v end="$end" '/page-faults/ { printf "%.3f %s\n", end - start, $1 }' "$counted"
  else
    /usr/bin/time -v -o "$counted" "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -v start="$start" -v end="$end" '/page faults/ { faults += $NF }
      END { printf "%.3f %d\n", end - start, faults }' "$counted"
  fi
}

# The middle value of column $2 of file $1 (an odd number of rows).
middle() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[(NR + 1) / 2] }'
}

wholeRuns=5
echo "Timing the whole command against oiiotool, $wholeRuns interleaved pairs at each setting..." >&2
whole="$work/whole.txt"
: >"$whole"
for blur in 0 1 5; do
  pairs="$work/whole-$blur.txt"
  : >"$pairs"
  for run in $(seq "$wholeRuns"); do
    ours=$(measured "$build/bin/pellumbra" render "$scene" -o "$work/whole-$blur.exr" "${settings[@]}" \
      --set MaxBlurSize="$blur" --quiet)
    theirs=$(measured oiiotool "$scene" -o "$work/oiiotool.exr")
    echo "$ours $theirs" | awk '{ print $1, $2, $3, $4, $1 / $3 }' >>"$pairs"
  done
  echo "$blur $(middle "$pairs" 1) $(middle "$pairs" 3) $(middle "$pairs" 5) $(middle "$pairs" 2) $(middle "$pairs" 4)" >>"$whole"
done

# The medians of the benchmarks whose name begins with $1, in the order of
# their arguments.
median() {
  jq -c --arg prefix "$1" '[.benchmarks[] | select(.aggregate_name == "median")
    | select(.run_name | startswith($prefix))] | sort_by(.per_family_instance_index) | .[]' "$work/bench.json"
}

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
fastest=$(median "BM_ScatterRows/MaxBlurSize_x10:10/" | jq -rs 'last | .label')

echo "## Speed, measured on $cores cores ($cpu), RelWithDebInfo build, kernel rows by $fastest"
echo
echo "### The scatter alone: sample scene 1920 × 1080, polygon kernel"
echo
echo "Kernel-weight applications per second (and milliseconds per scatter of every splat)."
echo
echo "| MaxBlurSize | applications | 1 worker | $cores workers | speed-up | plain column loop, 1 worker | $fastest rows, 1 worker | $fastest / plain |"
echo "|---|---|---|---|---|---|---|---|"
for tenths in 10 25 50; do
  {
    median "BM_Scatter/MaxBlurSize_x10:$tenths/workers:1/"
    median "BM_Scatter/MaxBlurSize_x10:$tenths/workers:$cores/"
    median "BM_ScatterRows/MaxBlurSize_x10:$tenths/" | jq -cs 'first, last'
  } | jq -rs --arg tenths "$tenths" '[($tenths | tonumber / 10), .[0].applications]
      + (map(.applications_per_s / 1e9, .real_time)) | @tsv' |
    awk -F '\t' -v cores="$cores" '{
      if (cores == 1) { $5 = $3; $6 = $4; $7 = $3; $8 = $4; $9 = $3; $10 = $4 } else if (NF < 10) { next }
      printf "| %s | %.3ge9 | %.2fe9/s (%.0f ms) | %.2fe9/s (%.0f ms) | %.2f× | %.2fe9/s (%.0f ms) | %.2fe9/s (%.0f ms) | %.2f× |\n",
        $1, $2 / 1e9, $3, $4, $5, $6, $4 / $6, $7, $8, $9, $10, $8 / $10 }'
done
echo
median "BM_KernelWindowAlone/" | jq -rs '"The adders alone, on one row of 1024 columns in the first-level cache: "
  + (map("\(.label) \(.applications_per_s / 1e9 * 100 | round / 100)e9/s") | join(", "))
  + " (\(.[-1].applications_per_s / .[0].applications_per_s * 100 | round / 100)× the column loop)."'
echo
echo "### The scatter alone on a noisy depth: sample scene 1920 × 1080, each pixel's depth uniform from 3 to 12 m, polygon kernel"
echo
echo "Kernel-weight applications per second (milliseconds); the applications count every weight of each kernel's square, of which those in the rows' spans of non-zero weights are added."
echo
echo "| MaxBlurSize | applications | in the spans | 1 worker | $cores workers | speed-up |"
echo "|---|---|---|---|---|---|"
for tenths in 25 50; do
  {
    median "BM_ScatterNoisyDepth/MaxBlurSize_x10:$tenths/workers:1/"
    median "BM_ScatterNoisyDepth/MaxBlurSize_x10:$tenths/workers:$cores/"
  } | jq -rs --arg tenths "$tenths" '[($tenths | tonumber / 10), .[0].applications, .[0].added]
      + (map(.applications_per_s / 1e9, .real_time)) | @tsv' |
    awk -F '\t' -v cores="$cores" '{
      if (cores == 1) { $6 = $4; $7 = $5 } else if (NF < 7) { next }
      printf "| %s | %.3ge9 | %.3ge9 | %.2fe9/s (%.0f ms) | %.2fe9/s (%.0f ms) | %.2f× |\n",
        $1, $2 / 1e9, $3 / 1e9, $4, $5, $6, $7, $5 / $7 }'
done
echo
echo "### The kernel table alone (ms), 1920-pixel-wide picture"
echo
echo "| blur style | workers | maxBlur 24 px | 48 px | 96 px | weights at 96 px |"
echo "|---|---|---|---|---|---|"
for style in 0 1 2 3 4; do
  for workers in $(printf '%s\n' 1 "$cores" | uniq); do
    median "BM_KernelTable/style:$style/" | jq -cs --arg w "$workers" 'map(select(.run_name | endswith("/workers:" + $w + "/real_time")))' |
      jq -r --arg w "$workers" '[(.[0].label | split(",")[0]), $w] + map(.real_time) + [.[2].weights] | @tsv' |
      awk -F '\t' '{ printf "| %s | %s | %.1f | %.1f | %.1f | %.3ge6 |\n", $1, $2, $3, $4, $5, $6 / 1e6 }'
  done
done
echo
echo "### The whole render: sample scene 1920 × 1080, \`pellumbra render\`, Simple, FocusPosition 4.6, hexagon"
echo
echo "Medians of three runs."
echo
echo "| MaxBlurSize | threads | wall time (s) | tool's timing line (ms) | peak RSS (MB) |"
echo "|---|---|---|---|---|"
awk '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$renders"
echo
scatterOne=$(awk '$1 == "2.5" && $2 == 1 { print $4 }' "$renders")
scatterAll=$(awk -v c="$cores" '$1 == "2.5" && $2 == c { print $4 }' "$renders")
wallAll=$(awk -v c="$cores" '$1 == "5" && $2 == c { print $3 }' "$renders")
scatterSpeedUp=$({ median "BM_Scatter/MaxBlurSize_x10:50/workers:1/"; median "BM_Scatter/MaxBlurSize_x10:50/workers:$cores/"; } |
  jq -rs 'if length == 2 then .[0].real_time / .[1].real_time else 1 end')
noisyOne=$(median "BM_ScatterNoisyDepth/MaxBlurSize_x10:50/workers:1/" | jq -r '.applications_per_s / 1e9')
awk -v speedUp="$scatterSpeedUp" -v noisy="$noisyOne" -v cores="$cores" 'BEGIN {
  printf "- Scatter alone at MaxBlurSize 5 (bench): %.2f× on %d workers against one (target 0.75 × %d = %.2f×).\n",
    speedUp, cores, cores, 0.75 * cores
  printf "- Scatter alone at MaxBlurSize 5 on a noisy depth, one worker: %.2fe9 applications/s (target 1.5e9/s).\n", noisy
}'
awk -v one="$scatterOne" -v all="$scatterAll" -v cores="$cores" 'BEGIN {
  printf "- Scatter at MaxBlurSize 2.5 (timing lines): %s ms on 1 worker, %s ms on %d: %.2f× (target 0.75 × %d = %.2f×).\n",
    one, all, cores, one / all, cores, 0.75 * cores
}'
# The kernel table at 96 px (MaxBlurSize 5) per style: "NAME ONE_MS ALL_MS".
tables=$(for style in 0 1 2 3 4; do
  median "BM_KernelTable/style:$style/maxBlur_px:96/" | jq -rs --arg c "$cores" '
    (.[0].label | split(",")[0] | gsub(" "; "_")) + " " + (.[0].real_time | tostring) + " "
    + (map(select(.run_name | endswith("/workers:" + $c + "/real_time"))) + [.[0]] | .[0].real_time | tostring)'
done)
echo "$tables" | awk -v cores="$cores" -v wall="$wallAll" '
  { gsub("_", " ", $1); scaling = scaling sep $1 " " sprintf("%.2f×", $2 / $3)
    share = share sep $1 " " sprintf("%.0f ms, %.0f %%", $3, 100 * $3 / 1000 / wall); sep = "; " }
  END {
    printf "- Kernel table at 96 px, 1 worker against %d: %s (target 0.75 × %d = %.2f×).\n", cores, scaling, cores, 0.75 * cores
    printf "- Kernel table at 96 px on %d workers, share of the %.2f s all-core render at MaxBlurSize 5: %s (target at most 25 %%).\n",
      cores, wall, share
  }'
echo
echo "### The whole command against \`oiiotool\`: sample scene 1920 × 1080, all cores"
echo
echo "\`pellumbra render\` (Simple, FocusPosition 4.6, hexagon) and \`oiiotool IN.exr -o OUT.exr\`, both reading and"
echo "writing the same OpenEXR file (RGBAZ float, zip), in $wholeRuns interleaved pairs of runs: medians, the median of"
echo "the pairs' ratios, and page faults by $faultCounter."
echo
echo "| MaxBlurSize | render (s) | oiiotool (s) | render / oiiotool | render page faults | oiiotool page faults |"
echo "|---|---|---|---|---|---|"
awk '{ printf "| %s | %.2f | %.2f | %.2f× | %d | %d |\n", $1, $2, $3, $4, $5, $6 }' "$whole"
echo
awk '$1 == 1 { printf "- The whole render at MaxBlurSize 1 takes %.2f × the time of oiiotool (target: at most 1.5×).\n", $4 }' "$whole"
