#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the
# whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, and the
# unit and module tests under ThreadSanitizer. Any failure or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)

configure_and_build() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$folder" -j"$jobs"
}

echo "== Plain build"
configure_and_build build
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build-asan -DPELLUMBRA_SANITIZER=address -DPELLUMBRA_BUILD_BENCH=OFF
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer"
configure_and_build build-tsan -DPELLUMBRA_SANITIZER=thread -DPELLUMBRA_BUILD_BENCH=OFF -DPELLUMBRA_BUILD_HOST=OFF
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1 \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs"
