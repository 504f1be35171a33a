#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under CI, CI=true, also compiles a part
# with clang: scripts/clang-check.sh). Exit code is the result.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
# CI also compiles a part with clang, so that the clang builds do not break unseen.
if [ "${CI:-}" = true ]; then
  scripts/clang-check.sh
fi
cd "${ZV_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"
