#!/usr/bin/env bash
# The quick start: installs what is missing, builds the host and the plug-in,
# draws the sample scene when it is not there yet, and renders it with a
# hexagonal bokeh focused on the middle sphere. Writes an EXR (with the depth
# in Z) and a PNG, and prints their paths. One line per stage; the package
# manager's and the compiler's output go to log files under build/logs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
logs="$build/logs"
mkdir -p "$logs"

echo "Checking the packages it needs..."
bash scripts/install-deps.sh

echo "Building the host and the plug-in (a few minutes the first time; log: $logs/build.log)..."
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       && cmake --build "$build" -j"$(nproc)" --target pellumbra_host make_sample_scene; } >"$logs/build.log" 2>&1; then
  tail -n 30 "$logs/build.log" >&2
  echo "Building failed; the whole log is $logs/build.log" >&2
  exit 1
fi

sample="$PWD/$build/sample"
mkdir -p "$sample"
scene="$sample/scene.exr"
if [ ! -f "$scene" ]; then
  echo "Drawing the sample scene..."
  "$build/bin/make_sample_scene" "$scene"
fi

# Simple mode: the scene's Z is in metres, the middle sphere's front is
# 4.6 m away, and the largest blur is 3 % of the image width.
echo "Rendering..."
settings=(--set SettingsType=Simple --set FocusPosition=4.6 --set MaxBlurSize=3
          --set BlurStyle=Polygon --set PolygonSideCount=6)
"$build/bin/pellumbra" render "$scene" -o "$sample/render.exr" "${settings[@]}"
"$build/bin/pellumbra" render "$scene" -o "$sample/render.png" "${settings[@]}" --quiet

echo "Scene:  $scene"
echo "Render: $sample/render.exr"
echo "Render: $sample/render.png"
