#!/usr/bin/env bash
# The layer check (scripts/check-layers.sh) on small trees made here, one per
# case: a file of a layer with one include, and whether the check lets it
# pass. A check that read no include at all would pass every tree, so the
# cases that must fail matter most.
# Usage: tests/layers/check_layers_test.sh CHECK_SCRIPT
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | include line | expected: pass, or the check's line for the include
cases=(
  'engine/Scatter.cpp|#include "tool/Controls.h"|engine/Scatter.cpp:1: engine may not include tool/Controls.h'
  'resources/MakePicture.cpp|#include "tool/ProductInfo.h"|resources/MakePicture.cpp:1: resources may not include tool/ProductInfo.h'
  'sdk/include/sdk/Image.h|  #  include <engine/Color.h>|sdk/include/sdk/Image.h:1: sdk may not include engine/Color.h'
  'host/Main.cpp|#include "scene/SampleScene.h"|host/Main.cpp:1: host may not include scene/SampleScene.h'
  'host/Main.cpp|#include "../tool/Controls.h"|host/Main.cpp:1: host may not include ../tool/Controls.h'
  'tool/Registration.cpp|#include "engine/../host/Main.h"|tool/Registration.cpp:1: tool may not include engine/../host/Main.h'
  'scene/SampleScene.cpp|#include "host/images/ImageFiles.h"|scene/SampleScene.cpp:1: scene may not include host/images/ImageFiles.h'
  'sdk/src/Image.cpp|#include "Missing.h"|sdk/src/Image.cpp:1: sdk may not include Missing.h'
  'scene/MakeSampleScene.cpp|#include "host/images/ImageFiles.h"|pass'
  'tool/Registration.cpp|#include "resources/Picture.h"|pass'
  'engine/DofEngine.h|#include "sdk/Image.h"|pass'
  'sdk/src/ThreadedOperator.cpp|#include "ChunkHandOut.h"|pass'
  'host/Main.cpp|#include <boost/thread/mutex.hpp>|pass'
  'tests/unit/render_test.cpp|#include "tool/Controls.h"|pass'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  root="$work/tree"
  rm -rf "$root"
  mkdir -p "$root"/{sdk/src,engine,resources,tool,scene,host} "$root/$(dirname "$file")"
  touch "$root/sdk/src/ChunkHandOut.h"
  printf '%s\n' "$include" >"$root/$file"
  if output=$("$check" "$root" 2>&1); then
    actual=pass
  else
    actual=$(head -n 1 <<<"$output")
  fi
  if [ "$actual" != "$expected" ]; then
    echo "$file with '$include': expected '$expected', got '$actual'"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
