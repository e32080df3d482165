#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and only those
# that are missing; safe to run again and again. With --bench it adds what
# only the benchmarks need (Google Benchmark, GNU time, jq, oiiotool to time
# the whole command against, perf to count its page faults).
#
# The package manager's own output goes to a log file (build/logs/install.log
# by default, or the file PELLUMBRA_INSTALL_LOG names); one line says what is
# being installed and where that log is.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make pkg-config
  libboost-thread-dev
  libopenimageio-dev
  googletest libgtest-dev
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libbenchmark-dev time jq openimageio-tools linux-perf)
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--bench]" >&2
  exit 2
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi

log=${PELLUMBRA_INSTALL_LOG:-build/logs/install.log}
mkdir -p "$(dirname "$log")"
echo "Installing ${missing[*]} (a few minutes; log: $log)"
if ! { "${as_root[@]}" apt-get update -q \
       && DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "Installing failed; the whole log is $log" >&2
  exit 1
fi
