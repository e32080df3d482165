#!/usr/bin/env bash
# Fails when a file of a layer includes a header of a layer above it or beside
# it, so that the one-way rule between the layers is kept by the build:
#   sdk       -> sdk
#   engine    -> sdk, engine
#   resources -> sdk, resources
#   tool      -> sdk, engine, resources, tool
#   scene     -> sdk, scene (and the sample-scene program writes its file
#                through host/images/ImageFiles.h)
#   host      -> sdk, host
# Tests and benchmarks may include anything. An include without a folder
# names a file beside the includer, of the includer's own layer.
# Usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: this script's project)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A allowed=(
  [sdk]="sdk"
  [engine]="sdk engine"
  [resources]="sdk resources"
  [tool]="sdk engine resources tool"
  [scene]="sdk scene"
  [host]="sdk host"
)
# "file include" pairs allowed beside the rules above.
exceptions=("scene/MakeSampleScene.cpp host/images/ImageFiles.h")

is_exception() {
  local pair
  for pair in "${exceptions[@]}"; do
    [ "$pair" = "$1 $2" ] && return 0
  done
  return 1
}

# Each include of a file as "LINE QUOTE HEADER", QUOTE being " or <.
includes_of() {
  awk '{
    if (match($0, /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/)) {
      text = substr($0, RSTART, RLENGTH)
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
      print NR, substr(text, 1, 1), substr(text, 2, length(text) - 2)
    }
  }' "$1"
}

# Whether a file of `layer` may include `header`, named with `quote`.
may_include() {
  local layer=$1 file=$2 quote=$3 header=$4
  local folder=${header%%/*}
  if [[ /$header/ == */../* ]]; then
    return 1  # it climbs out of a folder, past the rules
  fi
  if [ "$folder" = "$header" ]; then
    # No folder: a system header, or a file beside the includer.
    [ "$quote" = "<" ] || [ -f "$(dirname "$file")/$header" ]
    return
  fi
  if [ -z "${allowed[$folder]+set}" ]; then
    return 0  # a library's header (gtest/, boost/ ...)
  fi
  [[ " ${allowed[$layer]} " == *" $folder "* ]] || is_exception "$file" "$header"
}

failures=0
for layer in "${!allowed[@]}"; do
  if [ ! -d "$layer" ]; then
    echo "no folder $layer: the layers named here are not the project's" >&2
    exit 1
  fi
  while IFS= read -r file; do
    while read -r line quote header; do
      if ! may_include "$layer" "$file" "$quote" "$header"; then
        echo "$file:$line: $layer may not include $header" >&2
        failures=$((failures + 1))
      fi
    done < <(includes_of "$file")
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the layers' one-way rule" >&2
  exit 1
fi
echo "every include keeps to its layer"
