#!/usr/bin/env bash
# Installs what Lorvex needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVEX_TESTS=OFF -DLORVEX_BENCH=OFF
cmake --build build/release --target lorvex
exec build/release/src/app/lorvex
