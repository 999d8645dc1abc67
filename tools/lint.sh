#!/usr/bin/env bash
# clang-format over every C++ file of the repo; clang-tidy over the portable code, using the
# native build's compile database (configure the native preset first).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h' ':!tools/archive-library-shims/*')
clang-format --dry-run -Werror "${sources[@]}"
echo "lint: clang-format clean (${#sources[@]} files)"

[ -f build/native/compile_commands.json ] || cmake --preset native >/dev/null
mapfile -t portable < <(git ls-files 'src/*.cpp' ':!src/platform/win32/*' ':!src/startup/main.cpp')
status=0
clang-tidy --quiet -p build/native "${portable[@]}" >build/clang-tidy.log 2>&1 || status=$?
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' build/clang-tidy.log || true
[ "$status" = 0 ] || { echo "lint: clang-tidy found problems" >&2; exit "$status"; }
echo "lint: clang-tidy clean (${#portable[@]} files)"
