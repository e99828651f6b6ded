#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test: once in a normal build
# (window tests under Xvfb included), the PNG decoder's fuzz target over its seeds, and once
# under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

rm -rf build/test build/asan
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WERROR=ON >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs" -LE window)
# Each window test starts an Xvfb of its own, which picks a free display and reports it
# (-displayfd): no display number is guessed, so no other X server can take it first. They run
# one at a time, so a busy machine slows them less.
(cd build/test && env -u DISPLAY ctest --output-on-failure -L window)

# The PNG decoder under libFuzzer (clang): replay the sprites and the crafted files through it;
# a crash or a broken invariant fails the run.
rm -rf build/fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WERROR=ON \
  -DVORN_FUZZ=ON -DVORN_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target png_fuzz png_cases
mkdir build/fuzz/crafted
build/fuzz/png_cases build/fuzz/crafted
build/fuzz/png_fuzz -runs=0 -artifact_prefix=build/fuzz/ assets build/fuzz/crafted

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVORN_WERROR=ON -DVORN_SANITIZE=ON -DVORN_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
(cd build/asan && ctest --output-on-failure -j"$jobs" -LE window)
