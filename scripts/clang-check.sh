#!/usr/bin/env bash
# Compiles the code of the given folders (default: the platform's forms and the program's main
# window and panel) with clang++, warnings as errors, unoptimised and unlinked, in
# build-clang-check/: a check of about a minute on two cores that the code stays buildable with
# clang (scripts/sanitize.sh --clang, scripts/fuzz.sh) between full clang builds. test.sh runs it
# under CI.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=${ZV_CLANG_CHECK_DIR:-build-clang-check}
FOLDERS=("$@")
[ ${#FOLDERS[@]} -eq 0 ] && FOLDERS=(platform/forms main panel)
cmake -S . -B "$DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DZV_WERROR=ON > "$DIR.configure.log" 2>&1 \
  || { cat "$DIR.configure.log"; exit 1; }
objects=()
for folder in "${FOLDERS[@]}"; do
  found=$(ninja -C "$DIR" -t targets all | grep -oE "^${folder%/}/CMakeFiles/[^:]+\.cpp\.o" || true)
  [ -n "$found" ] || { echo "no code to compile in '$folder'"; exit 2; }
  mapfile -t -O ${#objects[@]} objects <<<"$found"
done
echo "clang++: ${#objects[@]} files of ${FOLDERS[*]}"
ninja -C "$DIR" -j "${ZV_JOBS:-$(nproc)}" "${objects[@]}"
